#pragma once
// The record moved to record/, below every stage; this keeps code that
// still names its old place building.

#include "record/error_policy.h"
