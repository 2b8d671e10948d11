#pragma once
// The whole measurement core in one include.

#include "varnock/Alignment.h"
#include "varnock/AlignmentFigures.h"
#include "varnock/BaudotTable.h"
#include "varnock/Comparison.h"
#include "varnock/DefaultText.h"
#include "varnock/EncodedText.h"
#include "varnock/ErrorCount.h"
#include "varnock/Marks.h"
#include "varnock/Rates.h"
#include "varnock/Text.h"
#include "varnock/TextToBaudot.h"
#include "varnock/Version.h"
