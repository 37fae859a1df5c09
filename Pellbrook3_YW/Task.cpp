#include "Task.h"

// Out of line, so the library holds the class's virtual table.
Task::~Task() = default;
