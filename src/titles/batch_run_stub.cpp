// Placeholder until the batch run lands.
#include "titles/batch_run.h"

namespace lt {

BatchResult BatchRun::generate_pngs() { return {}; }
QString BatchRun::_name_suffix() const { return {}; }

}  // namespace lt
