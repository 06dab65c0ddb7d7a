// Every caption of every form is shown whole with the fonts Linux has, or,
// where a text can be longer than any room (a path, a typeface name), elided
// in the middle with the whole text as its tooltip; none touches its
// parent's edge or sits on a frame's title. Run at 1x and at
// QT_SCALE_FACTOR=2.
#include "app/frm_main.h"
#include "base/eliding_label.h"
#include "base/form_tools.h"
#include "copy/frm_sel_dir.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "print/frm_cancel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>

namespace glyphor::test {
namespace {

// The tooltip control shows when the pointer rests on it.
QString tooltipOf(QWidget &control)
{
    QToolTip::hideText();
    const QPoint centre = control.rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, control.mapToGlobal(centre));
    QApplication::sendEvent(&control, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether an eliding label shows its text whole, or elided in the middle
// (both ends kept) with the whole text as its tooltip.
bool shownWholeOrElidedWithTip(ElidingLabel &label)
{
    if (!label.Elided())
        return true;
    const QString shown = label.ShownText();
    const int dots = int(shown.indexOf(QChar(0x2026)));
    return dots > 0 && dots < shown.size() - 1 && label.text().startsWith(shown.left(dots))
           && label.text().endsWith(shown.mid(dots + 1)) && tooltipOf(label) == label.text();
}

// The captions of form that are cut, touch or pass their parent's edge, sit
// on a frame's title or lie under another control, one line each: "name
// 'text' width/needed at left".
std::string cutCaptions(const QWidget &form)
{
    QStringList cut;
    for (QWidget *control : form.findChildren<QWidget *>()) {
        QString text;
        bool wraps = false;
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            text = label->text();
            wraps = label->wordWrap();
        } else if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control)) {
            text = static_cast<const QAbstractButton *>(control)->text();
        }
        if (text.trimmed().isEmpty() || !control->isVisibleTo(&form))
            continue;
        const QRect place = control->geometry();
        const QRect room = control->parentWidget()->rect();
        auto *eliding = qobject_cast<ElidingLabel *>(control);
        const bool whole = eliding ? shownWholeOrElidedWithTip(*eliding)
                           : wraps ? control->heightForWidth(place.width()) <= place.height()
                                   : place.width() >= control->sizeHint().width();
        const auto *frame = qobject_cast<const QGroupBox *>(control->parentWidget());
        const bool onTitle = frame && !qobject_cast<const QLabel *>(control)
                             && place.top() < frame->contentsRect().top();
        if (onTitle)
            cut << QStringLiteral("%1 '%2' on the frame's title").arg(control->objectName(), text);
        // A label in its own frame (the status line) has its room inside it.
        const auto *asLabel = qobject_cast<const QLabel *>(control);
        const bool framed = asLabel && asLabel->frameShape() != QFrame::NoFrame;
        const bool touches = !framed && (place.left() <= room.left() || place.right() >= room.right());
        if (!whole || touches) {
            cut << QStringLiteral("%1 '%2' %3/%4 at %5")
                       .arg(control->objectName(), text)
                       .arg(place.width())
                       .arg(control->sizeHint().width())
                       .arg(place.left());
        }
        for (const QObject *other : control->parentWidget()->children()) {
            const auto *sibling = qobject_cast<const QWidget *>(other);
            if (sibling && sibling != control && sibling->isVisibleTo(&form)
                && sibling->geometry().intersects(place)) {
                cut << QStringLiteral("%1 '%2' under %3").arg(control->objectName(), text,
                                                               sibling->objectName());
            }
        }
    }
    return cut.join(QLatin1Char('\n')).toStdString();
}

class Captions : public ::testing::Test
{
protected:
    frmMain &shown()
    {
        frmMain &w = f.load();
        w.show();
        QApplication::processEvents();
        return w;
    }

    // The captions cut in the dialog the main window's command opens.
    std::string cutInDialogOf(const char *command)
    {
        frmMain &w = shown();
        std::string cut;
        const auto driven = driveNextModalDialog([&](QDialog &dialog) { cut = cutCaptions(dialog); });
        w.findChild<QAction *>(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(*driven) << command;
        return cut;
    }

    MainWindowFixture f;
};

TEST_F(Captions, TheMainWindowShowsEveryCaptionWhole)
{
    EXPECT_EQ(cutCaptions(shown()), "");
}

TEST_F(Captions, TheDialogsOfTheMenusShowEveryCaptionWhole)
{
    for (const char *command : {"selPrint", "selARCST", "selAddSite", "selFindFont"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(cutInDialogOf(command), "");
    }
}

TEST_F(Captions, TheProgressAndDestinationDialogsShowEveryCaptionWhole)
{
    frmMain &w = shown();
    const QFont font = FormFont(f.fonts);
    frmCancel progress(font, &w);
    progress.show();
    EXPECT_EQ(cutCaptions(progress), "");
    // What the copy does, with a long typeface name.
    progress.SetAction(QStringLiteral("Copying font file(s) for 'Noto Traditional Nushu Regular Variable Test'"));
    EXPECT_EQ(cutCaptions(progress), "");
    frmSelDir destination(f.system, f.dialogs, font, QStringLiteral("/"), QStringLiteral("/"), &w);
    destination.show();
    EXPECT_EQ(cutCaptions(destination), "");
}

TEST_F(Captions, TextsThatChangeStayWholeOrElidedInTheMiddle)
{
    frmMain &w = shown();
    // The status line naming the printed file.
    auto *status = w.findChild<QLabel *>(QStringLiteral("lblStatusBar"));
    ASSERT_NE(status, nullptr);
    status->setText(QStringLiteral(" Printed to '") + f.scratchDir()
                    + QStringLiteral("Documents/Glyphor 2026-12-14 06-41-07.pdf'."));
    EXPECT_EQ(cutCaptions(w), "");
    auto *eliding = qobject_cast<ElidingLabel *>(status);
    ASSERT_NE(eliding, nullptr);
    EXPECT_TRUE(eliding->Elided()) << "the test's path is longer than the line";
    EXPECT_TRUE(eliding->ShownText().endsWith(QStringLiteral("06-41-07.pdf'.")));

    // The find dialog's folder count of a large disk, and the print
    // dialog's action with a long typeface name.
    std::string cut = "not driven";
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        dialog.findChild<QLabel *>(QStringLiteral("lblStep"))->setText(QStringLiteral("Dirs:  10573"));
        cut = cutCaptions(dialog);
    });
    w.findChild<QAction *>(QStringLiteral("selFindFont"))->trigger();
    EXPECT_TRUE(*driven);
    EXPECT_EQ(cut, "");

    cut = "not driven";
    const auto print = driveNextModalDialog([&](QDialog &dialog) {
        dialog.findChild<QLabel *>(QStringLiteral("lblAction"))
            ->setText(QStringLiteral("Creating font 'Noto Traditional Nushu Regular Variable Test Extra'"));
        cut = cutCaptions(dialog);
    });
    w.findChild<QAction *>(QStringLiteral("selPrint"))->trigger();
    EXPECT_TRUE(*print);
    EXPECT_EQ(cut, "");
}

} // namespace
} // namespace glyphor::test
