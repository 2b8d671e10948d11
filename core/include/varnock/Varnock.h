#pragma once
// The whole measurement core in one include.

#include "varnock/Alignment.h"
#include "varnock/AlignmentStats.h"
#include "varnock/BaudotGlyphs.h"
#include "varnock/BaudotTable.h"
#include "varnock/CodePositions.h"
#include "varnock/CommonSubsequence.h"
#include "varnock/DefaultText.h"
#include "varnock/ErrorCount.h"
#include "varnock/Rates.h"
#include "varnock/SummaryLine.h"
#include "varnock/TextToBaudot.h"
#include "varnock/Windows1252.h"
#include "varnock/WilsonInterval.h"
