#pragma once
// Whether every piece of imaging the program relies on works here: Qt's PNG and JPEG readers,
// and our own fonts, drawing and PNG encoding, tried on one small overlay.

namespace lt {

bool imaging_available();

}  // namespace lt
