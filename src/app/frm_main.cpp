/*
 * Builds and runs the main window. The constructor makes the controls, the menus and the layout,
 * then hooks the window's event filter into every child made so far. Form_Load must be called
 * next: it reads the stored settings, fills the installed-typeface list and picks the first view.
 * Each setting read at load goes into m_loadedSettings, and Form_Unload writes back only those
 * keys, in one call, then removes the temporary font files. The Edit commands act on whichever
 * text box has the focus, and the Internet and sample-text menus gain entries read from files in
 * the program's folder.
 */
#include "app/frm_main.h"

#include "app/menu_keys.h"
#include "base/conversions.h"
#include "base/eliding_label.h"
#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/key_codes.h"
#include "base/project_info.h"
#include "base/screen_reader.h"
#include "base/titled_list_file.h"
#include "base/twips.h"
#include "catalog/check_pictures.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/fot_reader.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "catalog/installed_typefaces.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "platform/process_launcher.h"
#include "platform/settings_store.h"
#include "platform/system_info.h"
#include "preview/sample_text_box.h"
#include "preview/size_scroll_bar.h"
#include "print/print_document.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace glyphor {

namespace {

// The rows of the contact lines in the Technical Support message.
// All three lead to the program's home page, kept in one place.
QString supportContacts()
{
    // The e-mail line takes its domain from the host part of the home address; every line ends in
    // CR LF, as the rest of the message does.
    const QString home = HomePageAddress;
    return QStringLiteral("Internet e-mail: support@") + QUrl(home).host() + QStringLiteral("\r\n")
           + QStringLiteral("World Wide Web: ") + home + QStringLiteral("\r\n")
           + QStringLiteral("Problem reports: ") + home + QStringLiteral("support/\r\n");
}

QString settingKeyValue(SettingsStore &store, const QString &key)
{
    // Every key is read from the program's one settings section with an empty default, so a key
    // never stored reads as an empty string.
    return store.GetSetting(AppName, SettingsSection, key, QString());
}

// True when a window whose top-left corner is stored at these twips would
// start on one of the screens. A corner beyond every screen (a screen that
// is gone, a hand-edited or wrapped value) counts as no stored position.
bool cornerOnAScreen(double leftTwips, double topTwips, int dpiX, int dpiY)
{
    // 15 twips make one pixel at 96 dpi, scaled by the real dpi: 1500 twips at 120 dpi gives 1500
    // / 15 * 120 / 96 = 125 pixels. This check in doubles comes first, so a huge or non-finite
    // stored value is refused before it is turned into integer pixels.
    const double x = leftTwips / 15.0 * dpiX / 96.0;
    const double y = topTwips / 15.0 * dpiY / 96.0;
    constexpr double Largest = 1e6;
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > Largest || std::abs(y) > Largest)
        return false;
    const QPoint corner(TwipsToPixels(leftTwips, dpiX), TwipsToPixels(topTwips, dpiY));
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Only the top-left point is tested: a corner on any screen counts, even if most of the window
    // would be off that screen.
    return std::any_of(screens.cbegin(), screens.cend(),
                       [&corner](const QScreen *screen) { return screen->geometry().contains(corner); });
}

// The text of a single-precision number as the settings store keeps it.
QString singleText(double value)
{
    // Rounded through a float and printed with up to 7 significant digits, so 1234 is written as
    // "1234".
    return QString::number(static_cast<float>(value), 'g', 7);
}

} // namespace

// Called before Form_Load. The print document and check pictures are made before the controls.
// placeControls fixes the minimum size only after the controls and the menu bar exist.
// watchControls comes last because it hooks only widgets that exist when it runs.
frmMain::frmMain(Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_g(services.globals)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Glyphor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setAcceptDrops(true);
    vsPrinter1 = std::make_unique<PrintDocument>(services.printer);
    imgChecked = MakeCheckedPicture();
    imgUnchecked = MakeUncheckedPicture();
    createControls();
    createMenus();
    placeControls();
    watchControls();
}

frmMain::~frmMain() = default;

void frmMain::watchControls()
{
    // The window sees its controls' keys and focus changes before they do;
    // dialogs and other windows are not watched.
    installEventFilter(this);
    // Only children that exist now are hooked; a control made later is not filtered unless it is
    // hooked itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void frmMain::createControls()
{
    // Every control is placed on this client widget, so the form font set here is the font they
    // inherit.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(FormFont(m_services.fonts));
    setCentralWidget(client);

    tabBy = new QTabWidget(client);
    tabBy->setObjectName(QStringLiteral("tabBy"));
    // Two views: 0 holds the installed typefaces (grdFonts), 1 holds the font files of a folder
    // (grdFiles); showTabCaption fills in their captions.
    tabBy->addTab(new QWidget(tabBy), QString());
    tabBy->addTab(new QWidget(tabBy), QString());
    showTabCaption(0, false);
    showTabCaption(1, false);
    tabBy->setFocusPolicy(Qt::TabFocus);

    // The controls of both tabs are children of the tab control itself and
    // are shown or hidden with their tab, so their places are relative to it.
    Picture1 = new QWidget(tabBy);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    grdFonts = new Grid(Picture1);
    grdFonts->setObjectName(QStringLiteral("grdFonts"));
    grdFonts->setAccessibleName(QStringLiteral("Installed typefaces"));
    lblFIIW = new QuietLabel(QStringLiteral("      "), tabBy);
    lblFIIW->setObjectName(QStringLiteral("lblFIIW"));

    Picture2 = new QWidget(tabBy);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    // The lists' ground, as the grid's: the palette's base colour.
    Picture2->setAutoFillBackground(true);
    Picture2->setBackgroundRole(QPalette::Base);
    grdFiles = new Grid(Picture2);
    grdFiles->setObjectName(QStringLiteral("grdFiles"));
    grdFiles->setAccessibleName(QStringLiteral("Font files"));
    dirDirectory = new DirListBox(tabBy);
    dirDirectory->setObjectName(QStringLiteral("dirDirectory"));
    dirDirectory->setAccessibleName(QStringLiteral("Folder"));
    drvDrive = new DriveListBox(m_services.system, tabBy);
    drvDrive->setObjectName(QStringLiteral("drvDrive"));
    drvDrive->setAccessibleName(QStringLiteral("Drive"));
    lblFileName = new QLabel(tabBy);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->hide();

    Frame1 = new QGroupBox(QStringLiteral("Preview"), client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblFontName = new QLabel(QStringLiteral("File Typeface:"), Frame1);
    lblFontName->setObjectName(QStringLiteral("lblFontName"));
    txtFontName = new QLineEdit(Frame1);
    txtFontName->setObjectName(QStringLiteral("txtFontName"));
    txtFontName->setReadOnly(true);
    txtFontName->setCursor(Qt::ArrowCursor);
    QPalette grey = txtFontName->palette();
    // Only until Form_Load, which gives the box's text area the palette's button colour instead.
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtFontName->setPalette(grey);
    // Read by the caption beside it, which names the view's kind of name.
    lblFontName->setBuddy(txtFontName);
    Label1_0 = new QLabel(QStringLiteral("Point Si&ze:"), Frame1);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Label1_0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtFontSize = new QLineEdit(Frame1);
    txtFontSize->setObjectName(QStringLiteral("txtFontSize"));
    // Two characters allow sizes up to 99; for the same reason Form_Load reads the stored size
    // whole and not through this box.
    txtFontSize->setMaxLength(2);
    Label1_0->setBuddy(txtFontSize);
    vscSize = new SizeScrollBar(Frame1);
    vscSize->setObjectName(QStringLiteral("vscSize"));
    vscSize->setAccessibleName(QStringLiteral("Point size"));
    txtDisp = new SampleTextBox(Frame1);
    txtDisp->setObjectName(QStringLiteral("txtDisp"));
    txtDisp->setAccessibleName(QStringLiteral("Sample text"));
    txtDisp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDisp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control, as from every other box; typing a
    // tab would replace the selected sample text.
    txtDisp->setTabChangesFocus(true);
    // Resolved through the font system, so Qt is given an installed family rather than searching
    // for one.
    QFont dispFont(m_services.fonts.ResolveFamily(QStringLiteral("Arial")));
    dispFont.setPointSizeF(14.25);
    dispFont.setItalic(true);
    // Set, not left unset: an unset weight is inherited from the form's bold
    // font.
    dispFont.setBold(false);
    // The preview shows the font's own characters: one it lacks is not
    // borrowed from another font (which also makes Qt search every
    // installed font for it).
    dispFont.setStyleStrategy(QFont::NoFontMerging);
    txtDisp->setFont(dispFont);
    // Set to the same resolved family as the preview box.
    txtCheckHeight.SetFontName(dispFont.family());

    // A long path ("Printed to '...pdf'") shows elided in the middle, whole
    // in its tooltip.
    lblStatusBar = new StatusLine(client);
    lblStatusBar->setObjectName(QStringLiteral("lblStatusBar"));
    lblStatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    connect(grdFonts, &Grid::Click, this, &frmMain::grdFonts_Click);
    connect(grdFonts, &Grid::KeyDown, this, &frmMain::grdFonts_KeyDown);
    connect(grdFonts, &Grid::KeyUp, this, &frmMain::grdFonts_KeyUp);
    connect(grdFiles, &Grid::Click, this, &frmMain::grdFiles_Click);
    connect(grdFiles, &Grid::KeyDown, this, &frmMain::grdFiles_KeyDown);
    connect(grdFiles, &Grid::KeyUp, this, &frmMain::grdFiles_KeyUp);
    // A row reached by typing its first letters is previewed as one reached
    // with the arrow keys.
    connect(grdFonts, &Grid::KeySearch, this, [this] {
        // A search that lands in column 0 does nothing; any other column previews the row as a
        // click would.
        if (grdFonts->Model().Col() != 0)
            grdFonts_Click();
    });
    connect(grdFiles, &Grid::KeySearch, this, [this] {
        if (grdFiles->Model().Col() != 0)
            grdFiles_Click();
    });
    connect(drvDrive, &DriveListBox::Change, this, &frmMain::drvDrive_Change);
    connect(drvDrive, &DriveListBox::KeyDown, this, &frmMain::drvDrive_KeyDown);
    connect(dirDirectory, &DirListBox::Change, this, &frmMain::dirDirectory_Change);
    connect(dirDirectory, &DirListBox::KeyDown, this, &frmMain::dirDirectory_KeyDown);
    // The folder list gives only an error number, which is reported as a run-time error with its
    // advice.
    connect(dirDirectory, &DirListBox::OpenFailed, this,
            [this](int number) { ReportError(m_services.dialogs, number); });
    // m_previousTab is updated before tabBy_Click runs, so the handler is given the view just left
    // while Tab() already returns the new one. The new view's controls are shown before the
    // handler runs.
    connect(tabBy, &QTabWidget::currentChanged, this, [this](int) {
        const int previous = m_previousTab;
        m_previousTab = Tab();
        showTabControls(Tab());
        tabBy_Click(previous);
    });
    connect(vscSize, &SizeScrollBar::Change, this, &frmMain::vscSize_Change);
    connect(txtFontName, &QLineEdit::textChanged, this, &frmMain::txtFontName_Change);
    // The file list's callbacks are plain function objects set here, not signals.
    filFile.PathChange = [this] { filFile_PathChange(); };
    filFile.Click = [this] { filFile_Click(); };
}

void frmMain::placeControls()
{
    // The first size is the design's; the window grows from it, never
    // smaller (frm_main_layout.cpp).
    centralWidget()->setMinimumSize(FirstClientSize());
    // Starting at the design size lets layoutControls place everything as designed before the
    // window is sized around it.
    centralWidget()->resize(FirstClientSize());
    layoutControls();
    SetTypefaceCaption(lblFontName->text());
    for (QWidget *w : std::initializer_list<QWidget *>{Picture1, lblFIIW, Picture2, dirDirectory,
                                                       drvDrive})
        w->raise();
    showTabControls(0);
    adjustSize();
    // The size that adjustSize reaches becomes the least size, so the window can grow but never
    // shrinks below its first layout.
    setMinimumSize(size());
}

void frmMain::showTabControls(int tab)
{
    // A tab number other than 0 or 1 hides all five controls.
    Picture1->setVisible(tab == 0);
    lblFIIW->setVisible(tab == 0);
    Picture2->setVisible(tab == 1);
    dirDirectory->setVisible(tab == 1);
    drvDrive->setVisible(tab == 1);
}

void frmMain::createMenus()
{
    // Makes an action in the menu with the given object name. Only an action that has a shortcut
    // is also added to the window itself.
    auto action = [this](QMenu *menu, const char *name, const QString &caption,
                         const QKeySequence &shortcut = {}) {
        auto *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            a->setShortcut(shortcut);
            addAction(a); // keeps the shortcut alive while its menu is hidden
        }
        return a;
    };
    auto menuOf = [](QMenu *menu, const char *name) {
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    mnuFile = menuOf(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    selInternet = menuOf(mnuFile->addMenu(QStringLiteral("&Internet")), "selInternet");
    selVisit = action(selInternet, "selVisit", QStringLiteral("Visit &Brackwell Software..."));
    selAddSite = action(selInternet, "selAddSite", QStringLiteral("&Add/Remove related sites..."));
    selIB = action(selInternet, "selIB", QStringLiteral("&Set default Internet browser..."));
    // Index 0 of selSites is a hidden placeholder. fillDynamicMenu keeps it and gives its object
    // name to every entry it adds.
    selSites.push_back(action(selInternet, "selSites", QString()));
    selSites[0]->setVisible(false);
    mnuFile->addSeparator();
    selCharMap = action(mnuFile, "selCharMap", QStringLiteral("Cha&racter Map"));
    selControlPanel = action(mnuFile, "selControlPanel", QStringLiteral("&Control Panel"));
    mnuFile->addSeparator();
    selPrinterSetup = action(mnuFile, "selPrinterSetup", QStringLiteral("Printer Set&up..."));
    mnuFile->addSeparator();
    selExit = action(mnuFile, "selExit", QStringLiteral("E&xit"));

    // The Edit menu is never shown; its shortcuts work all the same.
    mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    selCut = action(mnuEdit, "selCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    selCopy = action(mnuEdit, "selCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    selPaste =
        action(mnuEdit, "selPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));

    mnufont = menuOf(menuBar()->addMenu(QStringLiteral("Fon&t")), "mnufont");
    selPrint = action(mnufont, "selPrint", QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    selFindFont =
        action(mnufont, "selFindFont", QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnufont->addSeparator();
    selCopytoDisk =
        action(mnufont, "selCopytoDisk", QStringLiteral("&Copy files of checked typefaces..."));
    selAddFontToWindows =
        action(mnufont, "selAddFontToWindows", QStringLiteral("Use thi&s font in Windows"));
    selShowFontCount = action(mnufont, "selShowFontCount", QStringLiteral("&Show font count"));
    selShowFontCount->setCheckable(true);
    mnufont->addSeparator();
    selCheckAll = action(mnufont, "selCheckAll", QStringLiteral("Check &all"),
                         QKeySequence(Qt::CTRL | Qt::Key_A));
    selUncheckAll = action(mnufont, "selUncheckAll", QStringLiteral("&Uncheck all"),
                           QKeySequence(Qt::CTRL | Qt::Key_U));
    createFontInfoMenus();

    h23 = menuOf(menuBar()->addMenu(QStringLiteral("&Preview")), "h23");
    mnufontInst = action(h23, "mnufontInst", QStringLiteral("View i&nstalled fonts"));
    mnufontInst->setVisible(false);
    selFontFiles = action(h23, "selFontFiles", QStringLiteral("View font &files"));
    selFontFiles->setVisible(false);
    selSampleText = menuOf(h23->addMenu(QStringLiteral("Sample &Text")), "selSampleText");
    selShowAllChars = action(selSampleText, "selShowAllChars", QStringLiteral("&All characters"));
    selTheQuick = action(selSampleText, "selTheQuick", QStringLiteral("&The quick brown fox..."));
    selSampleText->addSeparator();
    selARCST = action(selSampleText, "selARCST", QStringLiteral("&Add/Remove custom text..."));
    selDesc.push_back(action(selSampleText, "selDesc", QString()));
    selDesc[0]->setVisible(false);
    selCompare = action(h23, "selCompare", QStringLiteral("C&ompare fonts..."),
                        QKeySequence(Qt::CTRL | Qt::Key_K));
    h23->addSeparator();
    selChangetoFontDir =
        action(h23, "selChangetoFontDir", QStringLiteral("&Windows font directory"));
    h23->addSeparator();
    selIncreaseSize = action(h23, "selIncreaseSize", QStringLiteral("Inc&rease size"),
                             QKeySequence(Qt::CTRL | Qt::Key_R));
    selDecreaseSize = action(h23, "selDecreaseSize", QStringLiteral("&Decrease size"),
                             QKeySequence(Qt::CTRL | Qt::Key_D));
    h23->addSeparator();
    selRefreshTypefaceList =
        action(h23, "selRefreshTypefaceList", QStringLiteral("Re&fresh installed fonts"));
    selRefreshTypefaceList->setEnabled(false);

    mnuHelp = menuOf(menuBar()->addMenu(QStringLiteral("&Help")), "mnuHelp");
    selTechnicalSupport =
        action(mnuHelp, "selTechnicalSupport", QStringLiteral("&Technical Support..."));
    mnuHelp->addSeparator();
    selAbout = action(mnuHelp, "selAbout", QStringLiteral("&About..."));

    // Covers every menu the window owns: the hidden Edit menu and the submenus as well as the menu
    // bar's menus.
    for (QMenu *menu : findChildren<QMenu *>()) {
        UseAccessKeysOfUsableCommands(*menu);
        ScrollWhenTallerThanTheScreen(*menu);
    }

    connect(selExit, &QAction::triggered, this, &frmMain::selExit_Click);
    connect(selVisit, &QAction::triggered, this, &frmMain::selVisit_Click);
    connect(selAddSite, &QAction::triggered, this, &frmMain::selAddSite_Click);
    connect(selIB, &QAction::triggered, this, &frmMain::selIB_Click);
    connect(selCharMap, &QAction::triggered, this, &frmMain::selCharMap_Click);
    connect(selControlPanel, &QAction::triggered, this, &frmMain::selControlPanel_Click);
    connect(selCut, &QAction::triggered, this, &frmMain::EditCut);
    connect(selCopy, &QAction::triggered, this, &frmMain::EditCopy);
    connect(selPaste, &QAction::triggered, this, &frmMain::EditPaste);
    // Runs each time the Font menu opens, so the enabled state of its commands is worked out
    // afresh every time.
    connect(mnufont, &QMenu::aboutToShow, this, &frmMain::mnufont_Click);
    // The command sets the check mark itself; undo the automatic toggle first.
    connect(selShowFontCount, &QAction::triggered, this, [this](bool checked) {
        // A checkable action has already flipped its state when triggered fires, so checked is the
        // new state. It is put back before selShowFontCount_Click decides.
        selShowFontCount->setChecked(!checked);
        selShowFontCount_Click();
    });
    connect(selCheckAll, &QAction::triggered, this, &frmMain::selCheckAll_Click);
    connect(selUncheckAll, &QAction::triggered, this, &frmMain::selUncheckAll_Click);
    connect(mnufontInst, &QAction::triggered, this, &frmMain::mnufontInst_Click);
    connect(selFontFiles, &QAction::triggered, this, &frmMain::selFontFiles_Click);
    connect(selShowAllChars, &QAction::triggered, this, &frmMain::selShowAllChars_Click);
    connect(selTheQuick, &QAction::triggered, this, &frmMain::selTheQuick_Click);
    connect(selARCST, &QAction::triggered, this, &frmMain::selARCST_Click);
    connect(selCompare, &QAction::triggered, this, &frmMain::selCompare_Click);
    connect(selCopytoDisk, &QAction::triggered, this, &frmMain::selCopytoDisk_Click);
    connect(selFindFont, &QAction::triggered, this, &frmMain::selFindFont_Click);
    connect(selChangetoFontDir, &QAction::triggered, this, &frmMain::selChangetoFontDir_Click);
    connect(selIncreaseSize, &QAction::triggered, this, &frmMain::selIncreaseSize_Click);
    connect(selDecreaseSize, &QAction::triggered, this, &frmMain::selDecreaseSize_Click);
    connect(selRefreshTypefaceList, &QAction::triggered, this,
            &frmMain::selRefreshTypefaceList_Click);
    connect(selTechnicalSupport, &QAction::triggered, this, &frmMain::selTechnicalSupport_Click);
    connect(selAbout, &QAction::triggered, this, &frmMain::selAbout_Click);
    connect(selPrint, &QAction::triggered, this, &frmMain::selPrint_Click);
    connect(selPrinterSetup, &QAction::triggered, this, &frmMain::selPrinterSetup_Click);
    connect(selAddFontToWindows, &QAction::triggered, this, &frmMain::selAddFontToWindows_Click);
}

void frmMain::SetTypefaceCaption(const QString &caption)
{
    // The caption must end before the name box; a substitute font wider than
    // the design font is made smaller for it.
    const int room = TwipsToPixels(1260 - 150 - 30, logicalDpiX());
    QFont font = Frame1->font();
    // Shrinks the font a quarter point per try until the caption fits or the size reaches 6
    // points. At 6 points the caption is set even if it is still too wide.
    while (QFontMetrics(font).horizontalAdvance(caption) > room && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    lblFontName->setFont(font);
    lblFontName->setText(caption);
    lblFontName->adjustSize();
}

int frmMain::Tab() const
{
    return tabBy->currentIndex();
}

void frmMain::SetTab(int tab)
{
    // A tab outside 0..count-1 raises error 380. Any other tab is set, and if it differs from the
    // current one, currentChanged runs tabBy_Click.
    if (tab < 0 || tab >= tabBy->count())
        throw RuntimeError(380);
    tabBy->setCurrentIndex(tab);
}

QString frmMain::TabCaption(int tab) const
{
    return tabBy->tabText(tab);
}

QPoint frmMain::normalFramePosition() const
{
    if (!isMaximized() && !isFullScreen())
        return frameGeometry().topLeft();
    // A maximised window stands at the screen's corner; the place it goes
    // back to is its normal one. Qt keeps that without the frame, and the
    // frame a maximised window has is not its normal one: the offset is the
    // one seen while it was last normal (none for a window shown maximised
    // from the start, whose normal place is where the load put it).
    return normalGeometry().topLeft() - m_normalFrameOffset;
}

int frmMain::windowTopTwips() const
{
    // The cast cuts any fraction of a twip; at 96 dpi, 100 pixels give 1500 twips.
    return static_cast<int>(PixelsToTwips(normalFramePosition().y(), logicalDpiY()));
}

int frmMain::windowLeftTwips() const
{
    return static_cast<int>(PixelsToTwips(normalFramePosition().x(), logicalDpiX()));
}

// Called once, after construction. whenPlaced runs once the window has its stored place and size
// and the folder lists point at the font folder. It runs before the typeface list, the slowest
// step, is filled.
void frmMain::Form_Load(const std::function<void()> &whenPlaced)
{
    RunHandler(*this, m_services.dialogs, [&] {
        // Kept in an optional so the pointer can be put back at busy.reset(), before the first
        // typeface preview.
        std::optional<BusyPointer> busy(std::in_place, *this);
        m_g.AppDir = withTrailingSlash(m_services.system.AppDir());

        // Both check lists are tied to their grid models and pictures before anything fills the
        // grids.
        FontsCheckList.SetBaseControl(grdFonts->Model());
        FontsCheckList.SetCheckedPicture(imgChecked);
        FontsCheckList.SetUnCheckedPicture(imgUnchecked);
        FilesCheckList.SetBaseControl(grdFiles->Model());
        FilesCheckList.SetCheckedPicture(imgChecked);
        FilesCheckList.SetUnCheckedPicture(imgUnchecked);

        // The button colour becomes the ground of the form, the tab control, the name box and the
        // status line. The name box gets it for its text area too, in place of the grey it was
        // given when made.
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        for (QWidget *w : std::initializer_list<QWidget *>{this, tabBy, txtFontName, lblStatusBar}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, buttonFace);
            if (w == txtFontName)
                p.setColor(QPalette::Base, buttonFace);
            w->setPalette(p);
        }

        grdFonts->setGeometry(Picture1->contentsRect());
        grdFiles->setGeometry(Picture2->contentsRect());
        // Hidden widgets get their resize events late; the lists need the
        // widths now.
        grdFonts->UpdateModelSize();
        grdFiles->UpdateModelSize();

        m_g.OSName = m_services.system.OSName();

        SettingsStore &store = m_services.settings;
        const QString top = settingKeyValue(store, QStringLiteral("frmMainTop"));
        const QString left = settingKeyValue(store, QStringLiteral("frmMainLeft"));
        const QString width = settingKeyValue(store, QStringLiteral("frmMainWidth"));
        const QString height = settingKeyValue(store, QStringLiteral("frmMainHeight"));
        const QString maximized = settingKeyValue(store, QStringLiteral("frmMainMaximized"));
        // Read whole: the size box keeps only two characters of it.
        const QString storedFontSize = settingKeyValue(store, QStringLiteral("FontSize"));
        const QString tab = settingKeyValue(store, QStringLiteral("Tab"));
        m_g.LastDrive = settingKeyValue(store, QStringLiteral("LastDrive"));
        m_g.LastDir = settingKeyValue(store, QStringLiteral("LastDir"));
        m_g.FindPath = settingKeyValue(store, QStringLiteral("FindPath"));
        const QString showFontCount = settingKeyValue(store, QStringLiteral("ShowFontCount"));
        m_g.InternetBrowser = settingKeyValue(store, QStringLiteral("InternetBrowser"));
        // A key goes into this set only once it has been read. Form_Unload writes back only these
        // keys, so a load that stops early cannot overwrite keys it never reached with defaults.
        m_loadedSettings.unite({QStringLiteral("LastDrive"), QStringLiteral("LastDir"),
                                QStringLiteral("FindPath"), QStringLiteral("InternetBrowser")});

        // A stored size the scroll bar cannot take would stop every later
        // start at the same place, since it is saved again at exit; it counts
        // as a bad value.
        const int storedSize = RoundHalfEven(Val(storedFontSize));
        if (Val(storedFontSize) > 0 && storedSize >= SizeScrollBar::Max
            && storedSize <= SizeScrollBar::Min) {
            // The scroll bar writes the box only when its value changes.
            txtFontSize->setText(QString::number(storedSize));
            vscSize->SetSize(storedSize);
        } else {
            // Any other stored value, or none at all, puts 12 in the box without setting the
            // scroll bar.
            txtFontSize->setText(QStringLiteral("12"));
        }
        m_loadedSettings.insert(QStringLiteral("FontSize"));

        // The size is restored before the window is placed, because centring needs the frame size.
        restoreWindowSize(width, height);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        // A coordinate of 0 or less counts as no stored position too. The window then goes above
        // the centre of the primary screen's free area.
        if (top.isEmpty() || left.isEmpty() || Val(top) <= 0 || Val(left) <= 0
            || !cornerOnAScreen(Val(left), Val(top), logicalDpiX(), logicalDpiY())) {
            move(PlaceAboveCentre(screen, frameGeometry().size()));
        } else {
            move(TwipsToPixels(Val(left), logicalDpiX()), TwipsToPixels(Val(top), logicalDpiY()));
        }
        // The normal place and size above are where it goes back to.
        if (maximized == QLatin1String("True"))
            setWindowState(windowState() | Qt::WindowMaximized);
        m_loadedSettings.unite({QStringLiteral("frmMainTop"), QStringLiteral("frmMainLeft"),
                                QStringLiteral("frmMainWidth"), QStringLiteral("frmMainHeight"),
                                QStringLiteral("frmMainMaximized")});

        m_g.FontDir = withTrailingSlash(m_services.system.FontDir());

        // The folder list gets the volume roots before any path. The drive box and then the folder
        // list are both set to the font folder.
        dirDirectory->setVolumeRoots(m_services.system.Drives());
        drvDrive->SetDrive(m_g.FontDir);
        dirDirectory->SetPath(m_g.FontDir);

        if (whenPlaced)
            whenPlaced();

        // The installed typefaces are loaded only after whenPlaced, then copied into the check
        // list.
        LoadInstalledTypefaces(m_services.fonts, lstFonts, grdFonts->Model());
        FillCheckedList(lstFonts, FontsCheckList);

        // Called directly, as if the file list's path had just changed.
        filFile_PathChange();

        // Both grids start at their first row.
        grdFonts->Model().SetRow(0);
        grdFiles->Model().SetRow(0);

        // A tab number that does not exist counts as not numeric.
        const bool tabValid = IsNumeric(tab) && RoundHalfEven(Val(tab)) >= 0
                              && RoundHalfEven(Val(tab)) < tabBy->count();
        // For example, with two tabs, "1" gives 1, while "2", "-1" or "abc" give 0.
        const int wantedTab = tabValid ? RoundHalfEven(Val(tab)) : 0;
        // Set only when it differs, so tabBy_Click runs only for a real change of view.
        if (wantedTab != Tab())
            SetTab(wantedTab);
        m_loadedSettings.insert(QStringLiteral("Tab"));

        // Lets the events waiting so far run before the sample text is set.
        QCoreApplication::processEvents();

        // A stored sample text that is empty or only blanks is replaced with all characters.
        txtDisp->SetText(settingKeyValue(store, QStringLiteral("Characters")));
        if (Trim(txtDisp->toPlainText()).isEmpty())
            selShowAllChars_Click();
        m_loadedSettings.insert(QStringLiteral("Characters"));

        if (m_g.VerifyFontDir == True) {
            // Three message boxes in turn, each closed before the next one shows.
            m_services.dialogs.MsgBox(m_g.FontDir, Mb::OkOnly, QStringLiteral("Font Directory"));
            m_services.dialogs.MsgBox(m_g.OSName, Mb::OkOnly, QStringLiteral("Operating System"));
            m_services.dialogs.MsgBox(m_services.system.SystemVersion(), Mb::OkOnly,
                                      QStringLiteral("Windows Version"));
        }

        // Both commands start disabled. mnufont_Click enables copying when the Font menu opens on
        // view 0 with typefaces checked.
        selChangetoFontDir->setEnabled(false);
        selCopytoDisk->setEnabled(false);
        m_g.CancelRequested = False;

        // A menu file that is missing, empty or fails to read leaves its menu with only its fixed
        // items, and the load goes on.
        IgnoringErrors([this] {
            readDynamicMenuFile(QStringLiteral("url.txt"), selInternet, selSites,
                                [this](int index) { selSites_Click(index); });
        });
        IgnoringErrors([this] {
            readDynamicMenuFile(QStringLiteral("text.txt"), selSampleText, selDesc,
                                [this](int index) { selDesc_Click(index); });
        });
        SetTypefaceCaption(Tab() == 0 ? QStringLiteral("Typeface:")
                                      : QStringLiteral("Typeface (file):"));
        // Any stored value other than "True" counts as off.
        if (showFontCount == QLatin1String("True")) {
            selShowFontCount->setChecked(true);
            showTabCaption(0, true);
            showTabCaption(1, true);
        } else {
            selShowFontCount->setChecked(false);
        }
        m_loadedSettings.insert(QStringLiteral("ShowFontCount"));
        busy.reset();
        // The first installed typeface is previewed when its view is shown.
        if (wantedTab != 0)
            return;
        // A failure of this first preview is ignored, so the load still ends normally.
        IgnoringErrors([this] {
            grdFonts->Model().SetCol(1);
            grdFonts_Click();
        });
    });
}

void frmMain::readDynamicMenuFile(const QString &fileName, QMenu *menu,
                                  std::vector<QAction *> &items,
                                  const std::function<void(int)> &onClick)
{
    const QString path = m_g.AppDir + fileName;
    // A missing or zero-length file leaves the menu as it is; otherwise the file's titles replace
    // any entries added before.
    if (!fileExists(path) || fileLength(path) < 1)
        return;
    fillDynamicMenu(menu, items, MenuTitlesFromFile(path), onClick);
}

void frmMain::fillDynamicMenu(QMenu *menu, std::vector<QAction *> &items,
                              const QStringList &captions, const std::function<void(int)> &onClick)
{
    // Everything but the placeholder is deleted, separator included, so a refill never doubles the
    // entries. For example, [placeholder, separator, A, B] becomes [placeholder].
    while (items.size() > 1) {
        delete items.back();
        items.pop_back();
    }
    // With no captions, no separator is added either.
    if (captions.isEmpty())
        return;
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    menu->addAction(separator);
    items.push_back(separator);
    for (const QString &caption : captions) {
        auto *item = new QAction(caption, menu);
        item->setObjectName(items.front()->objectName());
        // The index counts the placeholder and the separator. Captions X and Y get indexes 2 and
        // 3, and onClick receives those numbers.
        const int index = static_cast<int>(items.size());
        connect(item, &QAction::triggered, this, [onClick, index] { onClick(index); });
        menu->addAction(item);
        items.push_back(item);
    }
}

void frmMain::RebuildCustomTextMenu(const QStringList &titles)
{
    fillDynamicMenu(selSampleText, selDesc, titles, [this](int index) { selDesc_Click(index); });
}

void frmMain::Form_Unload()
{
    // Both closing the window and the Exit command call this, so it must run only once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    BusyPointer busy(*this);
    const bool saved = RunHandler(*this, m_services.dialogs, [this] {
        // Saved together in one write: a settings file with a long sample
        // text is not rewritten and forced to the disk once per key.
        QList<std::pair<QString, QString>> values;
        const auto save = [this, &values](const QString &key, const QString &value) {
            // Keys not read at load are left out, and the store keeps whatever it held for them.
            if (m_loadedSettings.contains(key))
                values.append({key, value});
        };
        const QRect screen = QApplication::primaryScreen()->geometry();
        const int top = windowTopTwips();
        const int left = windowLeftTwips();
        // A top of 0 or less, or one past the primary screen's height, is not written, so the
        // stored value stays. At 96 dpi a top of 1500 twips is kept only on a screen taller than
        // 100 pixels.
        if (top > 0 && top < PixelsToTwips(screen.height(), logicalDpiY()))
            save(QStringLiteral("frmMainTop"), singleText(top));
        if (left > 0 && left < PixelsToTwips(screen.width(), logicalDpiX()))
            save(QStringLiteral("frmMainLeft"), singleText(left));
        saveWindowSize(save);
        save(QStringLiteral("frmMainMaximized"),
             isMaximized() ? QStringLiteral("True") : QStringLiteral("False"));
        // Saved as the box text, so at most two characters.
        save(QStringLiteral("FontSize"), txtFontSize->text());
        save(QStringLiteral("Characters"), txtDisp->toPlainText());
        save(QStringLiteral("Tab"), QString::number(Tab()));
        save(QStringLiteral("LastDrive"), m_g.LastDrive);
        save(QStringLiteral("LastDir"), m_g.LastDir);
        save(QStringLiteral("FindPath"), m_g.FindPath);
        save(QStringLiteral("ShowFontCount"),
             selShowFontCount->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        save(QStringLiteral("InternetBrowser"), m_g.InternetBrowser);
        m_services.settings.SaveSettings(AppName, SettingsSection, values);
    });
    // If saving fails, the font resource and the temporary files are left where they are.
    if (!saved)
        return;
    IgnoringErrors([this] {
        // The current file's resource in the program folder is taken out of the font system, the
        // change is announced, and then the file is deleted. An error skips the rest of this block
        // but not the deletions below it.
        if (!CurrentFontFile.isEmpty()) {
            const QString resource = m_g.AppDir + ResourceFileName(CurrentFontFile);
            m_services.fonts.RemoveFontResource(resource);
            m_services.fonts.BroadcastFontChange();
            deleteFile(resource);
        }
    });
    // Each pattern is deleted in its own call, so a failure with one does not stop the other.
    IgnoringErrors([this] { deleteMatching(m_g.AppDir, QStringLiteral("*.FOT")); });
    IgnoringErrors([this] { deleteMatching(m_g.AppDir, QStringLiteral("*.FOR")); });
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    // The close is always accepted, even when the settings could not be saved.
    event->accept();
}

void frmMain::selExit_Click()
{
    BusyPointer busy(*this);
    Form_Unload();
    // Closing the windows calls Form_Unload again through closeEvent; m_unloaded makes that second
    // call return at once.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Events of widgets in other windows, such as dialogs, go straight to the base class.
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);

    // The controls are laid out again each time the client area is resized.
    if (event->type() == QEvent::Resize && watched == centralWidget())
        layoutControls();
    // The gap between the client area and the frame corner is recorded only while the window is
    // visible and neither maximised, minimised nor full screen; normalFramePosition uses it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == this && isVisible()
        && windowState() == Qt::WindowNoState)
        m_normalFrameOffset = geometry().topLeft() - frameGeometry().topLeft();

    // Files dragged over any control are the window's; a dragged text still
    // goes into a text box.
    if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
         || event->type() == QEvent::Drop)
        && static_cast<QDropEvent *>(event)->mimeData()->hasUrls())
        return dragEvent(*event);

    if (event->type() == QEvent::ShortcutOverride) {
        // The text boxes would keep Ctrl+A (select all), Ctrl+U (erase), the
        // clipboard keys and so on for themselves; the window's commands
        // come first.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsWindowShortcut(*key, *this)) {
            // Ignoring ShortcutOverride lets Qt deliver the key to the window's action as a
            // shortcut, instead of to the box as text.
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The window sees keys before its controls: Ctrl+Tab cycles the views.
        if ((key->key() == Qt::Key_Tab) && key->modifiers() == Qt::ControlModifier) {
            // Wraps from the last view back to 0; with two views, Ctrl+Tab switches between them.
            const int next = Tab() + 1 == tabBy->count() ? 0 : Tab() + 1;
            SetTab(next);
            return true;
        }
        if (watched == txtFontSize) {
            (void)KeyDownConsumed(*key, [this](int &keyCode, int &shift) {
                txtFontSize_KeyDown(keyCode, shift);
            });
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                int keyAscii = KeyReturn;
                // Enter is passed to txtFontSize_KeyPress; if that sets the key code to 0, the box
                // never sees the key.
                txtFontSize_KeyPress(keyAscii);
                if (keyAscii == 0)
                    return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Focus moving between the window's controls counts; a menu opening
        // or another program taking over does not move it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QMainWindow::eventFilter(watched, event);
        // Only these three focus changes are handled; focus on other controls passes through
        // untouched.
        if (event->type() == QEvent::FocusIn && watched == txtFontSize)
            txtFontSize_GotFocus();
        else if (event->type() == QEvent::FocusIn && watched == txtDisp)
            txtDisp_GotFocus();
        else if (event->type() == QEvent::FocusOut && watched == txtFontSize)
            txtFontSize_LostFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::mnufont_Click()
{
    updateRemoveFonts();
    // On the files view, the copy command keeps whatever state it had; only view 0 sets it from
    // the checked typefaces.
    if (Tab() != 0)
        return;
    selCopytoDisk->setEnabled(!FontsCheckList.CheckedNames().isEmpty());
}

namespace {

QLineEdit *focusedLineEdit()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

QPlainTextEdit *focusedTextEdit()
{
    return qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
}

// An empty selection leaves the clipboard cleared, holding nothing at all.
void setClipboardText(QClipboard &clipboard, const QString &text)
{
    if (!text.isEmpty())
        clipboard.setText(text);
}

} // namespace

void frmMain::EditCut()
{
    QClipboard *clipboard = QApplication::clipboard();
    // The clipboard is cleared first, so a cut or copy with nothing selected, or with no text box
    // in focus, leaves it empty.
    clipboard->clear();
    if (QLineEdit *edit = focusedLineEdit()) {
        setClipboardText(*clipboard, edit->selectedText());
        // A read-only box still gives up its selection, but its text stays.
        if (!edit->isReadOnly())
            edit->insert(QString());
    } else if (QPlainTextEdit *text = focusedTextEdit()) {
        QTextCursor cursor = text->textCursor();
        // QTextCursor::selectedText marks line breaks with the paragraph separator; these become
        // newlines for other programs.
        setClipboardText(*clipboard, cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        if (!text->isReadOnly()) {
            cursor.removeSelectedText();
            text->setTextCursor(cursor);
        }
    }
}

void frmMain::EditCopy()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    if (QLineEdit *edit = focusedLineEdit())
        setClipboardText(*clipboard, edit->selectedText());
    else if (QPlainTextEdit *text = focusedTextEdit())
        setClipboardText(*clipboard,
                         text->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
}

void frmMain::EditPaste()
{
    // Paste goes only into the focused text box, and a read-only box takes nothing.
    const QString text = QApplication::clipboard()->text();
    if (QLineEdit *edit = focusedLineEdit()) {
        if (!edit->isReadOnly())
            edit->insert(text);
    } else if (QPlainTextEdit *box = focusedTextEdit()) {
        if (!box->isReadOnly())
            box->insertPlainText(text);
    }
}

void frmMain::startFirstProgram(const QStringList &candidates)
{
    RunHandler(*this, m_services.dialogs, [&] {
        BusyPointer busy(*this);
        ProcessLauncher &launcher = m_services.processes;
        // The candidates are tried in the order given. The first one found is started detached
        // with no arguments. If none is found, a file-not-found error naming every candidate is
        // raised.
        const QString program = launcher.FindProgram(candidates);
        if (program.isEmpty())
            throw RuntimeError(Err::FileNotFound,
                               ErrorDescription(Err::FileNotFound) + m_g.CrLf + m_g.CrLf
                                   + QStringLiteral("None of the programs looked for is installed: ")
                                   + candidates.join(QStringLiteral(", ")) + u'.');
        launcher.StartDetached(program, {});
    });
}

void frmMain::selCharMap_Click()
{
    startFirstProgram({QStringLiteral("gucharmap"), QStringLiteral("gnome-characters"),
                       QStringLiteral("kcharselect")});
}

void frmMain::selControlPanel_Click()
{
    startFirstProgram({QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
                       QStringLiteral("xfce4-settings-manager")});
}

void frmMain::selAbout_Click()
{
    RunHandler(*this, m_services.dialogs, [this] {
        m_services.dialogs.About(QString(),
                                 m_g.VersionText + QStringLiteral(" 32-bit") + m_g.CrLf
                                     + CopyrightNotice + m_g.CrLf + LicenceNotice);
    });
}

void frmMain::selTechnicalSupport_Click()
{
    // The contact lines come from supportContacts, each ending in CR LF, between blank lines.
    const QString message =
        QStringLiteral("Brackwell Software offers technical support either through email or "
                       "postal mail.  ")
        + QStringLiteral("Brackwell Software can be reached electronically in the following "
                         "ways:")
        + m_g.CrLf + m_g.CrLf + supportContacts() + m_g.CrLf
        + QStringLiteral("Please include the version of Glyphor and Windows you are running and ")
        + QStringLiteral("a detailed description of the problem.");
    m_services.dialogs.MsgBox(message, Mb::Information, QStringLiteral("Technical Support"));
}

} // namespace glyphor
