// A report file that reaches up into the windows: the layer check and the compiler must refuse it.
#include "report/Ranking.h"
#include "ui/ExportActions.h"
