#pragma once
// Batch generation: one overlay per listed title file, written as a PNG once or as numbered
// copies, with log lines, a summary and a completion box.

#include "common/app_context.h"
#include "settings/form_actions.h"
#include "titles/batch_stop.h"
#include "titles/title_entries.h"
#include "titles/title_list.h"

#include <optional>
#include <vector>

namespace lt {

struct EncodedTitle;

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
    BatchRun(AppContext& ctx, TitleListActions& list, FormActions& form_actions)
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
    struct Plan;

    // A run in four steps: prepare the record, the list and the output folder; check what
    // would refuse the run; run the titles; report the counts.
    // only: the entries to write ("生成所选"); nothing for the whole list.
    BatchResult start(const std::optional<std::vector<TitleEntry>>& only);
    QString prepare(QString& failure, bool whole_list);
    std::optional<Plan> check(BatchResult& result, const std::optional<std::vector<TitleEntry>>& only);
    void run(const Plan& plan, BatchResult& result);
    int write_title(const Plan& plan, const TitleEntry& entry, const EncodedTitle& encoded, BatchResult& result);
    void report(BatchResult& result);

    BatchResult& refuse(BatchResult& result, const QString& text);
    BatchResult& fail(BatchResult& result, const QString& text);
    void stopped(BatchResult& result, int titles_done, int titles_total);

    AppContext& ctx_;
    TitleListActions& list_;
    FormActions& form_actions_;
    BatchStop own_stop_;
    BatchStop* stop_ = &own_stop_;
};

}  // namespace lt
