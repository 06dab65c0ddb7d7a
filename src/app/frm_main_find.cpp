// The main window's Find command: the search for font files, modal. Nothing
// in the main window changes because of it; the folder it ends at is kept in
// FindPath for the next opening and saved at exit.
#include "app/frm_main.h"

#include "find/frm_find_ttf.h"

namespace glyphor {

void frmMain::selFindFont_Click()
{
    frmFindTTF dialog(m_services, this);
    dialog.exec();
}

} // namespace glyphor
