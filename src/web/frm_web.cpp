/*
 * Builds the "Internet Sites" dialog on top of TitledListDialog. It creates the name box, address
 * box, site list and buttons, hands them to the base dialog, lays them out in twips and loads
 * url.txt. The base dialog keeps the list and its file, and this class supplies the address box as
 * each record's second field through the four overrides.
 */
#include "web/frm_web.h"

#include "base/globals.h"
#include "base/services.h"
#include "base/twips.h"
#include "web/site_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>


namespace glyphor {

namespace {

// The base dialog is given this as its text for a refused double quote.
const QString DoubleQuoteRefused = QStringLiteral(
    "A site name or Internet address cannot contain a double quote (\"), because url.txt "
    "cannot store it.  Please leave it out; in an address it can be written as %22.");

} // namespace

frmWeb::frmWeb(Services &services, QWidget *mainWindow)
    : TitledListDialog(services,
                       TitledListFile(SiteListPath(services.globals), SiteScratchPath(services.globals)),
                       DoubleQuoteRefused, mainWindow)
{
    setObjectName(QStringLiteral("frmWeb"));
    setWindowTitle(QStringLiteral("Internet Sites"));

    // The controls come first because SetControls and the list load need them, and loading fills
    // lstSites.
    createControls();
    placeControls();
    ReadURLIntoArray();
}

frmWeb::~frmWeb() = default;

void frmWeb::createControls()
{
    txtSiteName = new QLineEdit(this);
    txtSiteName->setObjectName(QStringLiteral("txtSiteName"));
    Label1_2 = MakeCaption(QStringLiteral("Site &Name:"), "Label1_2", *txtSiteName);

    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    Label1_1 = MakeCaption(QStringLiteral("In&ternet Address:"), "Label1_1", *txtURL);

    lstSites = new QListWidget(this);
    lstSites->setObjectName(QStringLiteral("lstSites"));
    Label1_0 = MakeCaption(QStringLiteral("&Sites:"), "Label1_0", *lstSites);

    const Buttons buttons = MakeButtons();
    cmdAdd = buttons.add;
    cmdRemove = buttons.remove;
    cmdClose = buttons.close;

    SetControls({txtSiteName, txtURL, lstSites, cmdAdd, cmdRemove, cmdClose});
    // UpdateAdd runs on every change of the address text.
    connect(txtURL, &QLineEdit::textChanged, this, &frmWeb::UpdateAdd);
}

void frmWeb::placeControls()
{
    const double dpi = logicalDpiX();
    // Sizes are in twips, 1440 to the inch, converted to pixels at the form's logical dpi: at 96
    // dpi the form is 310 by 230 pixels.
    setFixedSize(TwipsRect(0, 0, 4650, 3450, dpi).size());

    // The captions end just left of the boxes (which start at 1380); the
    // longest still fits between the form's edge and its box.
    const int labelRight = 1365;
    PlaceLabel(*Label1_2, labelRight, 540, 210);
    txtSiteName->setGeometry(TwipsRect(1380, 180, 3105, 285, dpi));
    PlaceLabel(*Label1_1, labelRight, 105, 540);
    txtURL->setGeometry(TwipsRect(1380, 510, 3105, 285, dpi));
    PlaceLabel(*Label1_0, labelRight, 930, 1020);
    lstSites->setGeometry(TwipsRect(1380, 990, 3135, 1815, dpi));
    PlaceButtons(2940);
}

QString frmWeb::SecondText() const
{
    return txtURL->text();
}

void frmWeb::ShowSecond(const QString &stored)
{
    // The stored address is shown unchanged.
    txtURL->setText(stored);
}

void frmWeb::ClearSecond()
{
    txtURL->clear();
}

void frmWeb::SelectSecond()
{
    txtURL->selectAll();
}

} // namespace glyphor
