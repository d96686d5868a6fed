#pragma once

// Columns sized to their contents are measured only while their view is shown. A hidden view (a page or tab
// not in sight) keeps the widths it had, however often it is refilled; when it shows again its columns are
// measured once, before it paints, and take the widths they would have had all along. A column a refill adds
// while hidden is measured as it comes (the view lays its new columns out at once).

class QAbstractItemView;
class QHeaderView;

// header: the view's header whose sections are sized to their contents (QHeaderView::ResizeToContents), also
// those added later.
void FitContentsWhileShown(QAbstractItemView* view, QHeaderView* header);
