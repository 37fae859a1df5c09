// The standard controls in one include.
#pragma once

#include "mfc/Button.h"
#include "mfc/ComboBox.h"
#include "mfc/Edit.h"
#include "mfc/ListBox.h"
#include "mfc/ProgressCtrl.h"
#include "mfc/RichEditCtrl.h"
#include "mfc/TreeCtrl.h"
#include "mfc/Static.h"
