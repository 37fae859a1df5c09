// The internet client classes: a session, its HTTP connections, their
// requests, and the exception they throw.
#pragma once

#include "mfc/HttpConnection.h"
#include "mfc/HttpFile.h"
#include "mfc/InternetException.h"
#include "mfc/InternetSession.h"
