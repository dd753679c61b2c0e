#pragma once

#include <QtGlobal>

class QValueAxis;

// The value axis of a chart of counts: whole numbers only, a tick at every one while there are few,
// round steps when there are many.
QValueAxis *CountAxis(qint64 most);
