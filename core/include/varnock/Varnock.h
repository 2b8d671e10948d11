#pragma once
// The whole measurement core in one include.

#include "varnock/BaudotTable.h"
#include "varnock/DefaultText.h"
#include "varnock/ErrorCount.h"
#include "varnock/Rates.h"
#include "varnock/SummaryLine.h"
#include "varnock/TextToBaudot.h"
#include "varnock/Windows1252.h"
