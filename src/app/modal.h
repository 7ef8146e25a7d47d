// Showing a screen modally, whether it is a dialog or a plain window: the ribbon's commands and the
// screens that open another screen on a record use it alike.
#pragma once

class QWidget;

namespace vp {

// Shows the screen modally until it is hidden, closed or destroyed; a plain window gets application
// modality for that time and its own modality back afterwards.
void showModal(QWidget* screen);

}  // namespace vp
