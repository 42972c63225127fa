#pragma once
// Batch generation: one overlay per listed title file, written as a PNG once or as numbered
// copies, with log lines, a summary and a completion box.

#include "common/app_context.h"
#include "settings/form_actions.h"
#include "titles/txt_list.h"

namespace lt {

enum class BatchOutcome { Completed, Refused, Failed };

struct BatchResult {
    BatchOutcome outcome = BatchOutcome::Completed;
    int base_count = 0;
    int copy_count = 0;
    QString message;  // the refusal or failure text
};

class BatchRun {
public:
    BatchRun(AppContext& ctx, TxtListActions& list, FormActions& form_actions)
        : ctx_(ctx), list_(list), form_actions_(form_actions) {}

    // The whole run of the "生成PNG" button.
    BatchResult generate_pngs();
    // "" / "_main" / "_bottom" from the two element check buttons.
    QString _name_suffix() const;

private:
    AppContext& ctx_;
    TxtListActions& list_;
    FormActions& form_actions_;
};

}  // namespace lt
