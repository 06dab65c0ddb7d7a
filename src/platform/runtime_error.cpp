/*
 * Maps error numbers to fixed English descriptions, builds RuntimeError values that carry both the
 * number and the text, and converts C errno values from failed system calls into these numbers.
 * ErrorDescription reads a table built once on its first call. The single-argument constructor
 * takes its text from that table, so what() and the stored description always agree.
 */
#include "platform/runtime_error.h"

#include <cerrno>
#include <unordered_map>

namespace glyphor {

QString ErrorDescription(int number)
{
    // Being a static local, the table is built only once, with thread-safe initialisation, and is
    // shared by every later call.
    static const std::unordered_map<int, const char *> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {16, "Expression too complex"},
        {17, "Can't perform requested operation"},
        {18, "User interrupt occurred"},
        {20, "Resume without error"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {47, "Too many DLL application clients"},
        {48, "Error in loading DLL"},
        {49, "Bad DLL calling convention"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {381, "Invalid property array index"},
        {382, "Property cannot be set at run time"},
        {383, "Property is read-only"},
        {384, "A form can't be moved or sized while minimized or maximized"},
        {387, "Property can't be set on this control"},
        {400, "Form already displayed; can't show modally"},
        {422, "Property not found"},
        {423, "Property or method not found"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {445, "Object doesn't support this action"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {481, "Invalid picture"},
        {482, "Printer error"},
        {483, "Printer driver does not support specified property"},
        {484, "Problem getting printer information from the system. Make sure the printer is set up correctly"},
        {32755, "Cancel was selected."},
    };
    // Any number not in the table, including 0 and negative numbers, gets the generic text; for
    // example, 1000 yields "Application-defined or object-defined error".
    const auto it = texts.find(number);
    return QString::fromLatin1(it != texts.end() ? it->second
                                                 : "Application-defined or object-defined error");
}

// Delegates so that a number alone still carries its table description.
RuntimeError::RuntimeError(int number)
    : RuntimeError(number, ErrorDescription(number))
{
}

// The text is kept twice: as UTF-8 in std::runtime_error, so that what() works for code catching
// std::exception, and as a QString for the program.
RuntimeError::RuntimeError(int number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{
}

// Turns an errno value into the closest error number, with several errno values mapping to one
// number.
int ErrorNumberFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return Err::FileNotFound;
    case ENOTDIR:
        return Err::PathNotFound;
    case ENOSPC:
    // An exceeded disk quota is reported like a full disk.
    case EDQUOT:
        return Err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    // Writing to a running executable is reported as a permission error.
    case ETXTBSY:
        return Err::PermissionDenied;
    case EMFILE:
    case ENFILE:
        return Err::TooManyFiles;
    case ENOMEM:
        return Err::OutOfMemory;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return Err::DeviceUnavailable;
    case EIO:
        return Err::DeviceIOError;
    case EEXIST:
        return Err::FileAlreadyExists;
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        // Each of these cases means the path exists but cannot be used as asked.
        return Err::PathFileAccessError;
    // Any errno not listed above, including 0, becomes a device I/O error.
    default:
        return Err::DeviceIOError;
    }
}

} // namespace glyphor
