// The main window's Internet menu: the program's home page, the related
// sites kept in url.txt and the choice of browser.
#include "app/frm_main.h"
#include "base/project_info.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "web/browser.h"
#include "web/frm_web.h"
#include "web/site_list.h"

#include <QAction>

namespace glyphor {

BrowserContext frmMain::browserContext()
{
    return {m_g, m_services.dialogs, m_services.processes, [this](bool busy) {
                if (busy)
                    setCursor(Qt::WaitCursor);
                else
                    unsetCursor();
            }};
}

void frmMain::selVisit_Click()
{
    OpenURLInBrowser(browserContext(), HomePageAddress);
}

void frmMain::selAddSite_Click()
{
    frmWeb dialog(m_services, this);
    connect(&dialog, &frmWeb::closing, this, &frmMain::RebuildSiteMenu);
    dialog.exec();
}

void frmMain::selIB_Click()
{
    SetDefaultBrowser(browserContext());
}

void frmMain::selSites_Click(int Index)
{
    if (Index < 2 || Index >= static_cast<int>(selSites.size()))
        return;
    const QString caption = selSites[static_cast<std::size_t>(Index)]->text();
    // A url.txt that is gone or unreadable is reported; no browser starts.
    QString address;
    if (!RunHandler(*this, m_services.dialogs,
                    [&] { address = SiteAddressFor(SiteListPath(m_g), caption); }))
        return;
    OpenURLInBrowser(browserContext(), address);
}

void frmMain::RebuildSiteMenu(const QStringList &names)
{
    fillDynamicMenu(selInternet, selSites, names, [this](int index) { selSites_Click(index); });
}

} // namespace glyphor
