/*
 * Strokes one horizontal line through the middle of the control's box, once the band context has
 * placed it.
 */
#include "shape.h"

namespace report {

void TQRShape::print(BandPrintContext& context) {
    const QRectF box = context.placed(size());
    const double middle = box.top() + box.height() / 2;
    context.canvas.line(QPointF(box.left(), middle), QPointF(box.right(), middle), penColor_, penWidth_);
}

}  // namespace report
