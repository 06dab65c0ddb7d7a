#pragma once

#include "platform/runtime_error.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace glyphor::test {

// The run-time error number that action raised; 0 when it raised none.
inline int errorNumberOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RuntimeError &error) {
        return error.number();
    }
    return 0;
}

// Sets environment variables for the life of the object and puts the old
// values back when it ends, so one test's PATH or XDG folders never reach
// the next.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    void set(const char *name, const QString &value)
    {
        save(name);
        qputenv(name, value.toLocal8Bit());
    }

    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char *name)
    {
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        m_saved.emplace_back(QByteArray(name), std::move(old));
    }

    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// Makes locale the default locale (the user's locale as the program sees it)
// while it lives, so orders that follow the locale do not depend on the
// machine the tests run on.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale &) = delete;
    ScopedDefaultLocale &operator=(const ScopedDefaultLocale &) = delete;

private:
    QLocale m_previous;
};

} // namespace glyphor::test
