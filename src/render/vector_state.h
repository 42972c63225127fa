#pragma once
// ISA-L's routines use the wide vector registers and may return with their upper halves still
// in use. The program's own loops are built for any x86-64 processor, in the older encoding of
// vector instructions, and a processor may then make every such instruction wait on those upper
// halves: the shadow blur ran four times slower after a kept glyph's checksum, and so did a
// batch's next title after a PNG was deflated on the same thread. Clearing the upper halves
// after ISA-L's work, on processors that have them, costs one instruction.

namespace lt {

// Marks the upper halves of the wide vector registers unused (vzeroupper), where they exist.
void clear_upper_vector_state();

}  // namespace lt
