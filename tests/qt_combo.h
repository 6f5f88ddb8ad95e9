// A user's click on an editable combo's arrow, on the Qt screen.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "qt_offscreen.h"

namespace tav::testing {

// Opens an editable combo's list with a click on its arrow, as a user does;
// the list's view once it shows (null when it never did). A row clicked at
// once would take the opening click's release: wait a double-click's
// interval first.
inline QAbstractItemView* openComboList(QComboBox* box) {
  QStyleOptionComboBox arrow;
  arrow.initFrom(box);
  arrow.editable = true;
  QTest::mouseClick(box, Qt::LeftButton, {},
                    box->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, box).center());
  QAbstractItemView* view = box->view();
  return spinUntil([&] { return view->isVisible(); }) ? view : nullptr;
}

}  // namespace tav::testing
