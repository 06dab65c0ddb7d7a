#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace glyphor::test {

// Drives the next modal dialog a command opens with exec(): from inside the
// dialog's own event loop, act gets the dialog once it is shown; the dialog is
// closed afterwards if act left it open, so a failing check cannot hang the
// test. Returns a flag that turns true once act has run. Arm it, then run
// the command:
//     const auto driven = driveNextModalDialog([](QDialog &d) { ... });
//     menuCommand->trigger();
//     EXPECT_TRUE(*driven);
inline std::shared_ptr<bool> driveNextModalDialog(std::function<void(QDialog &)> act,
                                                  int timeoutMs = 10000)
{
    auto driven = std::make_shared<bool>(false);
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [driven, act = std::move(act), poll](int left) {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            *driven = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
            *poll = nullptr; // ends the cycle of the poll holding itself
            return;
        }
        if (left <= 0) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, qApp, [poll, left] {
            if (*poll)
                (*poll)(left - 10);
        });
    };
    QTimer::singleShot(0, qApp, [poll, timeoutMs] {
        if (*poll)
            (*poll)(timeoutMs);
    });
    return driven;
}

} // namespace glyphor::test
