#pragma once

#include <QString>

#include <stdexcept>

namespace glyphor {

// Run-time error numbers the program traps and reports.
namespace Err {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIOError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int PrinterError = 482;
}

// The standard one-line description of a run-time error number
// ("File not found" for 53); "Application-defined or object-defined error"
// for numbers without a text of their own.
QString ErrorDescription(int number);

// A failure of a platform service, carrying its run-time error number.
// Handlers that trap errors catch this and report it.
class RuntimeError : public std::runtime_error
{
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, const QString &description);

    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number = 0;
    QString m_description;
};

// The error number for a failed system call's errno value (ENOENT is 53,
// ENOSPC 61, EACCES 70, ...).
int ErrorNumberFromErrno(int err);

} // namespace glyphor
