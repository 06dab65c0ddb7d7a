// Enter in the program's dialogs works the button that has the focus; the
// default button takes it only when no button has the focus.
#include "app/frm_main.h"
#include "base/form_tools.h"
#include "copy/frm_sel_dir.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "print/frm_cancel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace glyphor::test {
namespace {

// Types a text into every box of dialog, which enables the buttons that
// wait for one (Add).
void fillBoxes(QDialog &dialog)
{
    for (QLineEdit *box : dialog.findChildren<QLineEdit *>()) {
        if (!box->isReadOnly() && box->isVisibleTo(&dialog))
            box->setText(QStringLiteral("Typed ") + box->objectName());
    }
    for (QPlainTextEdit *box : dialog.findChildren<QPlainTextEdit *>())
        box->setPlainText(QStringLiteral("Typed text"));
}

// The clicks of every button of dialog after Enter on the button named
// focused: "name:count" for each button clicked.
std::string clicksAfterEnterOn(QDialog &dialog, const QString &focused)
{
    fillBoxes(dialog);
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        spies[button->objectName()] = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
    auto *button = dialog.findChild<QPushButton *>(focused);
    if (!button)
        return "no button " + focused.toStdString();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    std::string clicks;
    for (const auto &[name, spy] : spies) {
        if (spy->count() == 0)
            continue;
        if (!clicks.empty())
            clicks += ' ';
        clicks += name.toStdString();
        clicks += ':';
        clicks += std::to_string(spy->count());
    }
    return clicks;
}

// The enabled buttons of dialog.
QStringList enabledButtons(const QDialog &dialog)
{
    QStringList names;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->isEnabled() && button->isVisibleTo(&dialog))
            names << button->objectName();
    }
    return names;
}

class DialogKeys : public ::testing::Test
{
protected:
    frmMain &shown()
    {
        if (!m_shown) {
            frmMain &w = f.load();
            w.show();
            QApplication::setActiveWindow(&w);
            m_shown = true;
        }
        return f.window();
    }

    // Runs act on the dialog the window's command opens.
    void inDialogOf(const char *command, const std::function<void(QDialog &)> &act)
    {
        frmMain &w = shown();
        const auto driven = driveNextModalDialog(act);
        w.findChild<QAction *>(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(*driven) << command;
    }

    MainWindowFixture f;
    bool m_shown = false;
};

TEST_F(DialogKeys, EnterWorksTheFocusedButtonInEveryDialogOfTheMenus)
{
    for (const char *command : {"selPrint", "selARCST", "selAddSite", "selFindFont"}) {
        SCOPED_TRACE(command);
        QStringList buttons;
        inDialogOf(command, [&](QDialog &dialog) {
            fillBoxes(dialog);
            buttons = enabledButtons(dialog);
        });
        ASSERT_GE(buttons.size(), 2) << "a dialog with a choice of buttons";
        // A fresh dialog for each button, since a button may close it.
        for (const QString &name : buttons) {
            SCOPED_TRACE(name.toStdString());
            std::string clicks;
            inDialogOf(command, [&](QDialog &dialog) { clicks = clicksAfterEnterOn(dialog, name); });
            EXPECT_EQ(clicks, name.toStdString() + ":1");
        }
    }
}

TEST_F(DialogKeys, EnterWorksTheFocusedButtonOfTheDestinationAndProgressDialogs)
{
    frmMain &w = shown();
    const QFont font = FormFont(f.fonts);
    {
        frmSelDir destination(f.system, f.dialogs, font, QStringLiteral("/"), QStringLiteral("/"), &w);
        destination.show();
        EXPECT_EQ(clicksAfterEnterOn(destination, QStringLiteral("cmdCancel")), "cmdCancel:1");
        EXPECT_FALSE(destination.isVisible());
    }
    {
        frmCancel progress(font, &w);
        progress.show();
        QSignalSpy cancelled(&progress, &frmCancel::cancelClicked);
        EXPECT_EQ(clicksAfterEnterOn(progress, QStringLiteral("cmdCancel")), "cmdCancel:1");
        EXPECT_EQ(cancelled.count(), 1);
    }
}

} // namespace
} // namespace glyphor::test
