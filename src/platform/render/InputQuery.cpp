/*
 * Creates the shared input state on first use and returns it.
 */
#include "platform/render/InputQuery.h"

namespace eng {

InputQuery& InputQuery::Get() {
  static InputQuery query;
  return query;
}

}  // namespace eng
