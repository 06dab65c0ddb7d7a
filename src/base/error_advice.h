#pragma once

#include <QString>

#include <cstdint>
#include <functional>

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

// Runs the work of a handler and traps the run-time error that ends it
// (running out of memory counts as error 7): putBack runs first (the pointer
// back to normal, and whatever else the handler undoes on a failure), then
// the error is reported in "Please Note". Returns whether the work ran to its
// end. Forms use RunHandler, which puts their own pointer back; work without
// a form of its own (a print run) names what it puts back.
bool RunReported(Dialogs &dialogs, const std::function<void()> &work,
                 const std::function<void()> &putBack);

} // namespace glyphor
