#pragma once

#include "base/services.h"
#include "platform/instance_channel.h"

#include <QPointer>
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
    // arguments: the program's arguments without the program name. A
    // second start hands the paths among them to the running instance
    // through channel; the first start listens on it. token: what the
    // desktop gave this start to bring its window forward; the main window,
    // not the splash, uses it.
    frmStartup(Services &services, InstanceLock &lock, InstanceChannel &channel,
               const QStringList &arguments, ActivationToken token = {});
    ~frmStartup() override;
    Q_DISABLE_COPY_MOVE(frmStartup)

    // The shown main window, or nullptr when the program is to end (another
    // instance runs, or the start failed and was reported). The files and
    // folders among the arguments are opened in it.
    std::unique_ptr<frmMain> Form_Load();

    QLabel *lblVer = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPlacedWindow(QWidget &window);
    // A hand-over from another start: opened in the main window once it is
    // shown, kept until then.
    void handOver(const HandOver &handOver);

    Services &m_services;
    InstanceLock &m_lock;
    InstanceChannel &m_channel;
    QStringList m_arguments;
    ActivationToken m_token;
    QPointer<frmMain> m_main;
    QList<HandOver> m_handedOver;
};

} // namespace glyphor
