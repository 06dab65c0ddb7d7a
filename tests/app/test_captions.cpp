// Every caption of every form is shown whole with the fonts Linux has.
#include "app/frm_main.h"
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
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>

namespace glyphor::test {
namespace {

// The captions of form that are cut, stand outside their parent or lie
// under another control, one line each: "name 'text' width/needed at left".
std::string cutCaptions(const QWidget &form)
{
    QStringList cut;
    for (const QWidget *control : form.findChildren<QWidget *>()) {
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
        const bool whole = wraps ? control->heightForWidth(place.width()) <= place.height()
                                 : place.width() >= control->sizeHint().width();
        if (!whole || place.left() < room.left() || place.right() > room.right()) {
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
    frmSelDir destination(f.system, f.dialogs, font, QStringLiteral("/"), QStringLiteral("/"), &w);
    destination.show();
    EXPECT_EQ(cutCaptions(destination), "");
}

} // namespace
} // namespace glyphor::test
