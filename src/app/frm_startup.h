#pragma once

#include "base/services.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;

namespace glyphor {

class InstanceLock;
class frmMain;

// The splash window: the program's entry. It refuses a second instance,
// sets up the shared state, loads the main window under itself and hands
// it over.
class frmStartup : public QWidget
{
    Q_OBJECT

public:
    // arguments: the program's arguments without the program name.
    frmStartup(Services &services, InstanceLock &lock, const QStringList &arguments);
    ~frmStartup() override;
    Q_DISABLE_COPY_MOVE(frmStartup)

    // The shown main window, or nullptr when the program is to end (another
    // instance runs, or the start failed and was reported).
    std::unique_ptr<frmMain> Form_Load();

    QLabel *lblVer = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPlacedWindow(QWidget &window);

    Services &m_services;
    InstanceLock &m_lock;
    QStringList m_arguments;
};

} // namespace glyphor
