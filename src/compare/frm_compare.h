#pragma once

#include "compare/compare_faces.h"
#include "compare/compare_fonts.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;

namespace glyphor {

class CompareModel;
class CompareRowDelegate;
class FontCoverage;
class FontStyleReader;
class FontSystem;

// The services the compare window works with.
struct CompareServices
{
    FontSystem &fonts;
    FontStyleReader &styleReader;
    FontCoverage &coverage;
};

// The Compare Fonts window: the sample text in every font of the main
// window's view at once, one row per font, filtered by what each font can
// show. It reports what the user asks of the main window through its
// signals; the opener acts on them.
class frmCompare : public QDialog
{
    Q_OBJECT

public:
    frmCompare(CompareServices services, const CompareInput &input, QWidget *parent = nullptr);
    ~frmCompare() override;
    Q_DISABLE_COPY_MOVE(frmCompare)

    // The languages the filter asks for (fontconfig's codes); what the
    // Languages chooser sets.
    void SetLanguages(const QStringList &codes);
    QStringList Languages() const { return m_languages; }
    // The main window's rows of the fonts shown, top to bottom.
    QList<int> ShownRows() const;
    // Releases the faces of rows no longer near the view now rather than
    // after the next scroll's pause.
    void ReleaseFacesOutOfView();
    // Whether rows in view still wait for their fonts.
    bool FacesPending() const { return m_prepare.isActive(); }

Q_SIGNALS:
    // Show the font of the main window's row in its preview.
    void showFont(int row);
    // Check exactly these rows of the main window's view.
    void checkFonts(const QList<int> &rows);

private:
    void applyFilter();
    void sampleTextChanged();
    void sizeChanged(int size);
    void wrapChanged();
    void chooseLanguages();
    void checkThese();
    void updateCount();
    void scheduleRelease();
    void prepareFaces();

    CompareServices m_services;
    bool m_filesView = false;
    bool m_coverageRead = false;
    CompareFaces m_faces;
    std::unique_ptr<CompareModel> m_model;
    QStringList m_languages;
    QTimer m_release;
    QTimer m_prepare;

    QLineEdit *txtSample = nullptr;
    QSpinBox *spnSize = nullptr;
    QCheckBox *chkWrap = nullptr;
    QCheckBox *chkCanShow = nullptr;
    QLineEdit *txtCanShow = nullptr;
    QLabel *lblLanguages = nullptr;
    QPushButton *cmdLanguages = nullptr;
    QLabel *lblWhich = nullptr;
    QListView *lstCompare = nullptr;
    CompareRowDelegate *m_delegate = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *cmdCheck = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace glyphor
