#pragma once

class QIcon;

namespace glyphor {

// The program's icon (the one installed in the hicolor theme), for every
// window and the About box.
QIcon ProgramIcon();

// Names the running program to Qt and the desktop: application name and
// version, the desktop entry the desktop matches its windows to, and the
// window icon every window and dialog inherits. Called once after the
// application object is made.
void SetUpApplicationIdentity();

} // namespace glyphor
