/*
 * Shows the sample text in every font to compare, one row per font, and lets the user filter,
 * resize, wrap and check the rows. The dialog owns the faces and the model the list view draws
 * from, and the row delegate paints them. Two timers share the work of loading fonts: painting a
 * row whose font is not ready starts m_prepare, which loads the visible rows' fonts between
 * events. Scrolling or a model reset restarts m_release, which lets go of faces far from the view
 * once scrolling pauses. Filters and size changes go through the model first, then ask the view to
 * lay out or repaint.
 */
#include "compare/frm_compare.h"

#include "compare/compare_model.h"
#include "compare/compare_row_delegate.h"
#include "platform/font_coverage.h"
#include "platform/font_system.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace glyphor {

namespace {

constexpr int SmallestSize = 1;
constexpr int LargestSize = 99;
// The faces of rows out of view are let go once scrolling has paused as
// long as the font system waits before it lets go of removed faces.
constexpr int ReleaseDelayMs = 1500;

// Unknown codes come back from LanguageName unchanged and are shown alone; known ones read "Name
// (code)".
QString languageTitle(const QString &code)
{
    const QString name = LanguageName(code);
    return name == code ? code : QStringLiteral("%1 (%2)").arg(name, code);
}

// The files view counts font files and the installed view counts typefaces, each singular only for
// exactly one.
QString fontsWord(bool filesView, qsizetype count)
{
    if (filesView)
        return count == 1 ? QStringLiteral("font file") : QStringLiteral("font files");
    return count == 1 ? QStringLiteral("typeface") : QStringLiteral("typefaces");
}

} // namespace

frmCompare::frmCompare(CompareServices services, const CompareInput &input, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_filesView(input.filesView)
    , m_faces(services.fonts, services.styleReader)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare Fonts"));
    setSizeGripEnabled(true);

    bool checkedOnly = false;
    // FontsToCompare sets checkedOnly to say whether the list came from the checked fonts or from
    // all listed ones.
    std::vector<CompareFont> fonts = FontsToCompare(input, checkedOnly);
    const qsizetype total = qsizetype(fonts.size());
    m_model = std::make_unique<CompareModel>(std::move(fonts), m_faces);
    // The point size from the caller is clamped to the spin box's range, so 0 becomes 1 and 120
    // becomes 99.
    m_model->SetPointSize(std::clamp(input.pointSize, SmallestSize, LargestSize));

    auto *sampleLabel = new QLabel(QStringLiteral("Sample &text:"), this);
    // The line edit holds one line, so a multi-line sample has its line breaks turned into spaces.
    txtSample = new QLineEdit(input.sampleText.split(u'\n').join(u' '), this);
    txtSample->setObjectName(QStringLiteral("txtSample"));
    sampleLabel->setBuddy(txtSample);
    auto *sizeLabel = new QLabel(QStringLiteral("Si&ze:"), this);
    spnSize = new QSpinBox(this);
    spnSize->setObjectName(QStringLiteral("spnSize"));
    spnSize->setRange(SmallestSize, LargestSize);
    spnSize->setValue(m_model->PointSize());
    spnSize->setAccessibleName(QStringLiteral("Size in points"));
    sizeLabel->setBuddy(spnSize);
    chkWrap = new QCheckBox(QStringLiteral("&Wrap lines"), this);
    chkWrap->setObjectName(QStringLiteral("chkWrap"));

    chkCanShow = new QCheckBox(QStringLiteral("Can &show:"), this);
    chkCanShow->setObjectName(QStringLiteral("chkCanShow"));
    txtCanShow = new QLineEdit(this);
    txtCanShow->setObjectName(QStringLiteral("txtCanShow"));
    txtCanShow->setPlaceholderText(QStringLiteral("the sample text"));
    txtCanShow->setAccessibleName(QStringLiteral("Characters every font shown must have"));
    auto *languagesLabel = new QLabel(QStringLiteral("Languages:"), this);
    lblLanguages = new QLabel(QStringLiteral("any"), this);
    lblLanguages->setObjectName(QStringLiteral("lblLanguages"));
    lblLanguages->setWordWrap(true);
    cmdLanguages = new QPushButton(QStringLiteral("&Languages..."), this);
    cmdLanguages->setObjectName(QStringLiteral("cmdLanguages"));
    cmdLanguages->setAutoDefault(false);
    languagesLabel->setBuddy(cmdLanguages);

    lblWhich = new QLabel(this);
    lblWhich->setObjectName(QStringLiteral("lblWhich"));
    lblWhich->setText(checkedOnly
                          ? QStringLiteral("The %1 checked %2.").arg(QLocale().toString(total), fontsWord(m_filesView, total))
                          : QStringLiteral("All %1 listed %2 (none is checked).")
                                .arg(QLocale().toString(total), fontsWord(m_filesView, total)));

    lstCompare = new QListView(this);
    lstCompare->setObjectName(QStringLiteral("lstCompare"));
    lstCompare->setAccessibleName(QStringLiteral("Fonts"));
    lstCompare->setModel(m_model.get());
    lstCompare->setUniformItemSizes(true);
    lstCompare->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstCompare->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstCompare->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_delegate = new CompareRowDelegate(*m_model, *lstCompare);
    m_delegate->SetSampleText(txtSample->text());
    // Many rows can be painted without fonts in one paint pass; starting the zero-delay timer only
    // when idle queues a single prepareFaces call for all of them.
    m_delegate->SetWhenFontMissing([this] {
        if (!m_prepare.isActive())
            m_prepare.start();
    });
    lstCompare->setItemDelegate(m_delegate);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    cmdCheck = new QPushButton(QStringLiteral("&Check these"), this);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    cmdCheck->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(sampleLabel);
    top->addWidget(txtSample, 1);
    top->addWidget(sizeLabel);
    top->addWidget(spnSize);
    top->addWidget(chkWrap);
    auto *filters = new QGridLayout;
    filters->addWidget(chkCanShow, 0, 0);
    filters->addWidget(txtCanShow, 0, 1, 1, 2);
    filters->addWidget(languagesLabel, 1, 0);
    filters->addWidget(lblLanguages, 1, 1);
    filters->addWidget(cmdLanguages, 1, 2);
    filters->setColumnStretch(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblCount, 1);
    bottom->addWidget(cmdCheck);
    bottom->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(lblWhich);
    layout->addWidget(lstCompare, 1);
    layout->addLayout(bottom);
    // The tab order is the order the controls are made in, top to bottom.
    resize(720, 520);

    // Restarting this single-shot timer on every scroll step means faces are released only once
    // scrolling has been still for the whole delay.
    m_release.setSingleShot(true);
    m_release.setInterval(ReleaseDelayMs);
    connect(&m_release, &QTimer::timeout, this, &frmCompare::ReleaseFacesOutOfView);
    // Zero interval: prepareFaces runs as soon as pending events are handled, not inside the paint
    // that found a missing font.
    m_prepare.setSingleShot(true);
    m_prepare.setInterval(0);
    connect(&m_prepare, &QTimer::timeout, this, &frmCompare::prepareFaces);
    connect(lstCompare->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmCompare::scheduleRelease);
    // A new filter replaces the rows, so the faces of fonts no longer near the view are released
    // too.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, &frmCompare::scheduleRelease);
    connect(txtSample, &QLineEdit::textChanged, this, &frmCompare::sampleTextChanged);
    connect(spnSize, &QSpinBox::valueChanged, this, &frmCompare::sizeChanged);
    connect(chkWrap, &QCheckBox::toggled, this, &frmCompare::wrapChanged);
    connect(chkCanShow, &QCheckBox::toggled, this, &frmCompare::applyFilter);
    // Without the Can show check the typed characters do not filter, so editing them changes
    // nothing until it is checked.
    connect(txtCanShow, &QLineEdit::textChanged, this, [this] {
        if (chkCanShow->isChecked())
            applyFilter();
    });
    connect(cmdLanguages, &QPushButton::clicked, this, &frmCompare::chooseLanguages);
    connect(cmdCheck, &QPushButton::clicked, this, &frmCompare::checkThese);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstCompare, &QListView::activated, this, [this](const QModelIndex &index) {
        // IndexRole gives the font's index in Fonts(); its row field is the main window's row the
        // signal names.
        const int which = index.data(CompareModel::IndexRole).toInt();
        Q_EMIT showFont(m_model->Fonts().at(std::size_t(which)).row);
    });
    updateCount();
    txtSample->setFocus();
}

frmCompare::~frmCompare()
{
    // The view goes before the faces it draws in.
    lstCompare->setModel(nullptr);
    // Keeping an empty set releases every face the model and the face store hold.
    m_model->KeepOnly({});
    m_faces.KeepOnly({});
    // The window drew with many fonts: what Qt keeps of their engines and
    // the faces it added are of no further use, and their memory goes back.
    m_services.fonts.ReleaseRemovedFonts();
    m_services.fonts.DropCachedFontEngines();
}

QList<int> frmCompare::ShownRows() const
{
    QList<int> rows;
    rows.reserve(qsizetype(m_model->Shown().size()));
    // Shown() holds indexes into Fonts() in display order, so each is mapped to its main window
    // row.
    for (const int which : m_model->Shown())
        rows.append(m_model->Fonts().at(std::size_t(which)).row);
    return rows;
}

void frmCompare::SetLanguages(const QStringList &codes)
{
    m_languages = codes;
    QStringList titles;
    for (const QString &code : codes)
        titles.append(languageTitle(code));
    lblLanguages->setText(titles.isEmpty() ? QStringLiteral("any") : titles.join(QStringLiteral(", ")));
    applyFilter();
}

void frmCompare::applyFilter()
{
    QList<char32_t> characters;
    // With Can show off the character list stays empty; an empty Can show text falls back to the
    // sample text.
    if (chkCanShow->isChecked())
        characters = CharactersToShow(txtCanShow->text().isEmpty() ? txtSample->text() : txtCanShow->text());
    const std::vector<bool> keep = FontsShowing(m_services.coverage, m_filesView, m_model->Fonts(),
                                                characters, m_languages);
    // keep has one flag per font in Fonts(); the model rebuilds its shown rows from it and
    // updateCount then reads the new count.
    m_model->SetShown(keep);
    updateCount();
}

void frmCompare::updateCount()
{
    const qsizetype shown = qsizetype(m_model->Shown().size());
    lblCount->setText(QStringLiteral("%1 of %2 fonts shown")
                          .arg(QLocale().toString(shown), QLocale().toString(m_model->FontCount())));
    // With no rows shown there is nothing to check, so the button is disabled.
    cmdCheck->setEnabled(shown > 0);
}

void frmCompare::sampleTextChanged()
{
    m_delegate->SetSampleText(txtSample->text());
    m_delegate->SetWhenFontMissing([this] {
        if (!m_prepare.isActive())
            m_prepare.start();
    });
    // The sample text is what "Can show" asks for unless it is given a text.
    if (chkCanShow->isChecked() && txtCanShow->text().isEmpty()) {
        // Filtering rebuilds the rows, so no separate relayout or repaint follows.
        applyFilter();
        return;
    }
    // Wrapped rows' heights depend on the text and must be measured again; single-line rows only
    // need repainting.
    if (chkWrap->isChecked())
        lstCompare->doItemsLayout();
    lstCompare->viewport()->update();
}

void frmCompare::sizeChanged(int size)
{
    m_model->SetPointSize(size);
    // Heights measured at the old size no longer hold, so they are dropped before the view asks
    // for new size hints.
    m_delegate->ForgetHeights();
    lstCompare->doItemsLayout();
    lstCompare->viewport()->update();
}

void frmCompare::wrapChanged()
{
    m_delegate->SetWrap(chkWrap->isChecked());
    // Wrapped rows differ in height; one line each are all alike.
    lstCompare->setUniformItemSizes(!chkWrap->isChecked());
    // Rows of their own heights are measured a batch at a time, so that a
    // long list does not hold the window up while every row is measured.
    lstCompare->setLayoutMode(chkWrap->isChecked() ? QListView::Batched : QListView::SinglePass);
    lstCompare->doItemsLayout();
    lstCompare->viewport()->update();
}

void frmCompare::chooseLanguages()
{
    // The chooser and its models live on the stack for the length of exec(); the line edit, list
    // and buttons are its children and go with it.
    QDialog chooser(this);
    chooser.setObjectName(QStringLiteral("frmLanguages"));
    chooser.setWindowTitle(QStringLiteral("Languages"));
    auto *find = new QLineEdit(&chooser);
    find->setObjectName(QStringLiteral("txtFind"));
    find->setPlaceholderText(QStringLiteral("Find a language"));
    find->setAccessibleName(QStringLiteral("Find a language"));
    QStandardItemModel languages;
    for (const QString &code : m_services.coverage.Languages()) {
        auto *item = new QStandardItem(languageTitle(code));
        item->setData(code, Qt::UserRole);
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(m_languages.contains(code) ? Qt::Checked : Qt::Unchecked);
        languages.appendRow(item);
    }
    // Rows are sorted by their shown title, not by code.
    languages.sort(0);
    QSortFilterProxyModel found;
    found.setSourceModel(&languages);
    found.setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto *list = new QListView(&chooser);
    list->setObjectName(QStringLiteral("lstLanguages"));
    list->setAccessibleName(QStringLiteral("Languages"));
    list->setModel(&found);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fixed-string filter matches any part of a title, without regard to case.
    connect(find, &QLineEdit::textChanged, &found, &QSortFilterProxyModel::setFilterFixedString);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    auto *clear = buttons->addButton(QStringLiteral("C&lear"), QDialogButtonBox::ResetRole);
    // Clearing works on the source model, so languages hidden by the current search are unchecked
    // as well.
    connect(clear, &QPushButton::clicked, &chooser, [&languages] {
        for (int row = 0; row < languages.rowCount(); ++row)
            languages.item(row)->setCheckState(Qt::Unchecked);
    });
    auto *layout = new QVBoxLayout(&chooser);
    layout->addWidget(find);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    chooser.resize(360, 420);
    // Cancel leaves the chosen languages and the filter as they were.
    if (chooser.exec() != QDialog::Accepted)
        return;
    QStringList chosen;
    // Reading the source model keeps choices hidden by the search.
    for (int row = 0; row < languages.rowCount(); ++row) {
        if (languages.item(row)->checkState() == Qt::Checked)
            chosen.append(languages.item(row)->data(Qt::UserRole).toString());
    }
    SetLanguages(chosen);
}

void frmCompare::checkThese()
{
    // The rows are taken before accept() closes the window.
    Q_EMIT checkFonts(ShownRows());
    accept();
}

void frmCompare::scheduleRelease()
{
    m_release.start();
}

// Sets up the fonts of the rows in view a few at a time, between the
// window's events: each new installed family costs Qt a match over every
// installed font, so a page of them would hold up scrolling and typing.
void frmCompare::prepareFaces()
{
    // 8,000,000 ns is 8 ms of loading per call before control goes back to the event loop.
    constexpr qint64 BudgetNs = 8'000'000;
    QElapsedTimer timer;
    timer.start();
    // The row at the viewport's top-left corner; none means the list is empty and there is nothing
    // to load.
    const QModelIndex first = lstCompare->indexAt(QPoint(1, 1));
    if (!first.isValid())
        return;
    const QModelIndex last = lstCompare->indexAt(QPoint(1, lstCompare->viewport()->height() - 1));
    // When the rows end above the viewport's bottom, no index is found there and the last row is
    // the end.
    const int lastRow = last.isValid() ? last.row() : m_model->rowCount() - 1;
    for (int row = first.row(); row <= lastRow; ++row) {
        // Rows whose font is already held are passed over without counting against the time.
        if (m_model->HeldFont(row))
            continue;
        // The budget is checked before each load, so a call starts with almost none used and
        // always loads at least one missing row; when it runs out, the timer is restarted and the
        // rest wait for the next call.
        if (timer.nsecsElapsed() >= BudgetNs) {
            m_prepare.start();
            return;
        }
        m_model->Prepare(row);
        // Only the row just loaded is repainted, so its sample appears as soon as its font is
        // ready.
        lstCompare->update(m_model->index(row));
    }
    // Once the first rows are drawn, the installed fonts' character and
    // language sets are read, so that the first filter answers at once.
    if (!m_coverageRead && !m_filesView) {
        m_coverageRead = true;
        QTimer::singleShot(0, this, [this] { m_services.coverage.InstalledFamiliesShowing({}, {}, {}); });
    }
}

void frmCompare::ReleaseFacesOutOfView()
{
    // The rows in view and a page either side keep their faces.
    QSet<int> keep;
    // When the window is hidden or the list empty, keep stays empty and every face is released.
    const QModelIndex first = lstCompare->indexAt(QPoint(1, 1));
    if (lstCompare->isVisible() && first.isValid()) {
        const QModelIndex last = lstCompare->indexAt(QPoint(1, lstCompare->viewport()->height() - 1));
        const int lastInView = last.isValid() ? last.row() : m_model->rowCount() - 1;
        // page is the number of visible rows: rows 40 to 49 in view give 10, so rows 30 to 59 keep
        // their faces, clamped to the list's ends.
        const int page = lastInView - first.row() + 1;
        const int from = std::max(0, first.row() - page);
        const int to = std::min(m_model->rowCount() - 1, lastInView + page);
        for (int row = from; row <= to; ++row)
            keep.insert(m_model->Shown().at(std::size_t(row)));
    }
    m_model->KeepOnly(keep);
    m_faces.KeepOnly(keep);
}

} // namespace glyphor
