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

    createControls();
    placeControls();
    ReadURLIntoArray();
}

frmWeb::~frmWeb() = default;

void frmWeb::createControls()
{
    Label1_2 = new QLabel(QStringLiteral("Site &Name:"), this);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    txtSiteName = new QLineEdit(this);
    txtSiteName->setObjectName(QStringLiteral("txtSiteName"));
    Label1_2->setBuddy(txtSiteName);

    Label1_1 = new QLabel(QStringLiteral("In&ternet Address:"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    Label1_1->setBuddy(txtURL);

    Label1_0 = new QLabel(QStringLiteral("&Sites:"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    lstSites = new QListWidget(this);
    lstSites->setObjectName(QStringLiteral("lstSites"));
    Label1_0->setBuddy(lstSites);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    for (QLabel *label : {Label1_2, Label1_1, Label1_0})
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);

    SetControls({txtSiteName, txtURL, lstSites, cmdAdd, cmdRemove, cmdClose});
    connect(txtURL, &QLineEdit::textChanged, this, &frmWeb::UpdateAdd);
}

void frmWeb::placeControls()
{
    const double dpi = logicalDpiX();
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
    cmdAdd->setGeometry(TwipsRect(660, 2940, 1200, 375, dpi));
    cmdRemove->setGeometry(TwipsRect(2010, 2940, 1200, 375, dpi));
    cmdClose->setGeometry(TwipsRect(3330, 2940, 1200, 375, dpi));
}

QString frmWeb::SecondText() const
{
    return txtURL->text();
}

void frmWeb::ShowSecond(const QString &stored)
{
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
