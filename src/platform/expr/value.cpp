/*
 * Converts a Value on each call, by its isText_ flag, and caches nothing.
 */
#include "platform/expr/expr.h"
#include "platform/text/strfun.h"

namespace tav::expr {

double Value::number() const { return isText_ ? deformat(s_) : n_; }

std::string Value::str() const { return isText_ ? s_ : numberText(n_); }

// The text "0" is true, though the number 0 is false.
bool Value::truth() const { return isText_ ? !clipView(s_).empty() : n_ != 0; }

}  // namespace tav::expr
