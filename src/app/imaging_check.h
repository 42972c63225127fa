#pragma once
// Whether every piece of imaging the program relies on works here: Qt's PNG and JPEG readers,
// and our own fonts, drawing and PNG encoding, tried on one small overlay.

#include <QString>

namespace lt {

// What is missing, as the text of the "缺少依赖" box; empty when everything works. A font
// that cannot be loaded is named as a font problem, never as missing imaging components.
QString imaging_problem();
bool imaging_available();

}  // namespace lt
