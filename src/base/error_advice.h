#pragma once

#include <QString>

#include <cstdint>

namespace glyphor {

class Dialogs;
class RuntimeError;

// The advice for a run-time error number: a "Problem:" and a "Solution:"
// paragraph for the failures that have advice, else the error's standard
// one-line description.
QString GetErrorAdvice(std::int16_t number);

// The reporting convention of every trapping handler: the advice in a
// "Please Note" box with the information icon and an OK button. A number
// beyond 16 bits has no advice; its own description is shown. An error whose
// description names its own cause (a file, a reason) shows that description
// below the advice.
void ReportError(Dialogs &dialogs, int number);
void ReportError(Dialogs &dialogs, const RuntimeError &error);

} // namespace glyphor
