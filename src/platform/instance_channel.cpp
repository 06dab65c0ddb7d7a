#include "platform/instance_channel.h"

#include "platform/files.h"
#include "platform/instance_lock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <utility>

namespace glyphor {

namespace {

constexpr char Magic[] = "GLYO";
constexpr qsizetype MagicSize = 4;
// More than any command line can carry; a length beyond it is no hand-over.
constexpr quint32 LargestMessage = 16u * 1024 * 1024;
constexpr char Taken = '\1';
// How long a second start tries to reach a running instance that may still
// be starting.
constexpr int SendTimeoutMs = 5000;
// A sender writes its message as soon as it is connected; a connection idle
// this long is dropped, so idle clients cannot use up the descriptors.
constexpr int IdleClientMs = 3000;
// How often the listener checks that it still listens: Qt closes the server
// for good when an accept fails (no descriptor left), and says nothing.
constexpr int ListenCheckMs = 1000;

bool inPrivateFolder(const QString &path)
{
    return !path.isEmpty() && IsPrivateFolder(QFileInfo(path).path());
}

void put32(QByteArray &to, quint32 value)
{
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    to.append(bytes, 4);
}

std::optional<quint32> read32(const QByteArray &from, qsizetype at)
{
    if (at < 0 || from.size() - at < 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(from.constData() + at);
}

// One connection's bytes until its message is whole.
class Receiver : public QObject
{
public:
    Receiver(QLocalSocket *socket, std::function<void(const HandOver &)> received)
        : QObject(socket)
        , m_socket(socket)
        , m_received(std::move(received))
    {
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, [this] {
            // What arrived while this instance was busy is taken first.
            read();
            if (m_taken)
                return;
            m_socket->abort();
            m_socket->deleteLater();
        });
        m_idle.start(IdleClientMs);
    }

private:
    void read()
    {
        if (m_taken)
            return;
        m_buffer.append(m_socket->readAll());
        const std::optional<quint32> length = read32(m_buffer, 0);
        if (!length)
            return;
        if (*length > LargestMessage) {
            m_socket->abort();
            return;
        }
        if (m_buffer.size() - 4 < qsizetype(*length))
            return;
        const std::optional<HandOver> handOver = DecodeHandOver(m_buffer.left(4 + qsizetype(*length)));
        m_buffer.clear();
        if (!handOver) {
            m_socket->abort();
            return;
        }
        m_taken = true;
        m_idle.stop();
        m_socket->write(&Taken, 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
        // The paths are acted on once the sender knows they were taken: a
        // message box they raise must not keep the other start waiting.
        m_received(*handOver);
    }

    QLocalSocket *m_socket;
    std::function<void(const HandOver &)> m_received;
    QByteArray m_buffer;
    QTimer m_idle;
    bool m_taken = false;
};

class LocalSocketChannel : public InstanceChannel
{
public:
    explicit LocalSocketChannel(QString path)
        : m_path(std::move(path))
    {
    }

    bool Listen(std::function<void(const HandOver &)> received) override
    {
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!listen()) {
            m_server.reset();
            return false;
        }
        QLocalServer *server = m_server.get();
        QObject::connect(server, &QLocalServer::newConnection, server, [server, received] {
            while (QLocalSocket *socket = server->nextPendingConnection())
                new Receiver(socket, received);
        });
        m_watch = std::make_unique<QTimer>();
        QObject::connect(m_watch.get(), &QTimer::timeout, m_watch.get(), [this] {
            // Tried again each round until descriptors are free again.
            if (!m_server->isListening())
                (void)listen();
        });
        m_watch->start(ListenCheckMs);
        return true;
    }

    bool Send(const HandOver &handOver) override
    {
        // A socket in a folder others can write may be theirs.
        if (!inPrivateFolder(m_path))
            return false;
        const QByteArray message = EncodeHandOver(handOver);
        QDeadlineTimer deadline(SendTimeoutMs);
        while (!deadline.hasExpired()) {
            QLocalSocket socket;
            socket.connectToServer(m_path);
            if (!socket.waitForConnected(int(std::min<qint64>(500, deadline.remainingTime())))) {
                // Not listening yet (or a socket left by an instance that
                // ended): the running instance may still be starting.
                QThread::msleep(100);
                continue;
            }
            socket.write(message);
            if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                return false;
            while (socket.bytesAvailable() < 1) {
                if (!socket.waitForReadyRead(int(deadline.remainingTime())))
                    return false;
            }
            char answer = 0;
            return socket.read(&answer, 1) == 1 && answer == Taken;
        }
        return false;
    }

private:
    bool listen()
    {
        if (!inPrivateFolder(m_path))
            return false;
        // The caller holds the lock, so a socket at this place belongs to
        // an instance that is gone (or to this one, closed by Qt).
        QLocalServer::removeServer(m_path);
        return m_server->listen(m_path);
    }

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
    std::unique_ptr<QTimer> m_watch;
};

} // namespace

QByteArray EncodeHandOver(const HandOver &handOver)
{
    QByteArray body(Magic, MagicSize);
    put32(body, quint32(handOver.paths.size()));
    const auto putBytes = [&body](const QByteArray &bytes) {
        put32(body, quint32(bytes.size()));
        body.append(bytes);
    };
    for (const QString &path : handOver.paths)
        putBytes(encodeFileName(path));
    putBytes(handOver.token.startupId);
    putBytes(handOver.token.waylandToken);
    QByteArray message;
    put32(message, quint32(body.size()));
    return message + body;
}

std::optional<HandOver> DecodeHandOver(const QByteArray &message)
{
    const std::optional<quint32> length = read32(message, 0);
    if (!length || *length > LargestMessage || message.size() - 4 != qsizetype(*length))
        return std::nullopt;
    if (message.mid(4, MagicSize) != QByteArray(Magic, MagicSize))
        return std::nullopt;
    qsizetype at = 4 + MagicSize;
    const std::optional<quint32> count = read32(message, at);
    if (!count)
        return std::nullopt;
    at += 4;
    // Every path takes at least its length's four bytes.
    if (*count > quint32((message.size() - at) / 4))
        return std::nullopt;
    const auto readBytes = [&message, &at]() -> std::optional<QByteArray> {
        const std::optional<quint32> size = read32(message, at);
        if (!size)
            return std::nullopt;
        at += 4;
        if (*size > quint32(message.size() - at))
            return std::nullopt;
        const QByteArray bytes = message.mid(at, qsizetype(*size));
        at += qsizetype(*size);
        return bytes;
    };
    HandOver handOver;
    handOver.paths.reserve(qsizetype(*count));
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<QByteArray> path = readBytes();
        if (!path)
            return std::nullopt;
        handOver.paths.append(decodeFileName(*path));
    }
    if (at == message.size())
        return handOver;
    const std::optional<QByteArray> startupId = readBytes();
    if (!startupId)
        return std::nullopt;
    const std::optional<QByteArray> waylandToken = readBytes();
    if (!waylandToken || at != message.size())
        return std::nullopt;
    handOver.token = {*startupId, *waylandToken};
    return handOver;
}

std::unique_ptr<InstanceChannel> makeLocalSocketChannel(const QString &socketPath)
{
    if (!socketPath.isEmpty())
        return std::make_unique<LocalSocketChannel>(socketPath);
    const QString folder = InstanceRuntimeFolder();
    return std::make_unique<LocalSocketChannel>(folder.isEmpty() ? QString()
                                                                 : folder + QStringLiteral("/glyphor.socket"));
}

} // namespace glyphor
