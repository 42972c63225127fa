#pragma once
// Batch generation: one overlay per listed title file, written as a PNG once or as numbered
// copies, with log lines, a summary and a completion box.

#include "common/app_context.h"
#include "settings/form_actions.h"
#include "titles/batch_stop.h"
#include "titles/txt_list.h"

#include <optional>
#include <vector>

namespace lt {

// Stopped: the user asked the run to end; the titles before stayed written.
enum class BatchOutcome { Completed, Refused, Failed, Stopped };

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
    // "生成所选": the same run over the selected entries only, in list order.
    BatchResult generate_selected_pngs();
    // "" / "_main" / "_bottom" from the two element check buttons.
    QString _name_suffix() const;

    // Ends a run after the title being written. A request made while no run is going is
    // cleared when the next run starts.
    void request_stop() { stop_->request(); }
    // Takes requests from another source instead (the command line's signal handler), which
    // is then never cleared.
    void set_stop_source(BatchStop& stop) { stop_ = &stop; }
    // From the first save to the last box: the window takes no drops and its controls rest.
    bool running() const { return ctx_.batch_running; }

private:
    // only: the entries to write; nothing for the whole list.
    BatchResult run(const std::optional<std::vector<QString>>& only);

    AppContext& ctx_;
    TxtListActions& list_;
    FormActions& form_actions_;
    BatchStop own_stop_;
    BatchStop* stop_ = &own_stop_;
};

}  // namespace lt
