// Handlers of the object tool as the mouse pipeline calls
// them. Each tool's unit fills in its own; until then the tool does nothing,
// and the pipeline's dispatch and the closing rules of tool and shape
// changes stay as they are.
#include "terrain/editor/DefNet.h"

namespace suite {

void TDefineNet::ObjectMouseDown(int, int) {}
void TDefineNet::ObjectMouseMove(int, int) {}
void TDefineNet::ObjectMouseUp() {}
void TDefineNet::ObjectDblClick() {}
void TDefineNet::ClearSelection() {}
void TDefineNet::FinishSegmentedLine() { SegmentedLinePending = false; }

}  // namespace suite
