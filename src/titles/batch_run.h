#pragma once
// Batch generation: one overlay per listed title file, written as a PNG once or as numbered
// copies, with log lines, a summary and a completion box.

#include "common/app_context.h"
#include "settings/form_actions.h"
#include "titles/batch_stop.h"
#include "titles/clip_maker.h"
#include "titles/title_entries.h"
#include "titles/title_list.h"

#include <functional>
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
    int clip_count = 0;     // clips written
    int clip_failures = 0;  // clips that could not be read or written; the run went on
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
    // Writes each title's clip when a video folder is set; without one the folder is ignored.
    void set_clip_maker(ClipMaker* maker) { clip_maker_ = maker; }
    // From the first save to the last box: the window takes no drops and its controls rest.
    bool running() const { return ctx_.batch_running; }
    // Called before the run's last box (refusal, failure, stop or completion): from then on
    // there is nothing left to stop.
    std::function<void()> before_box = [] {};

private:
    struct Plan;
    struct Ahead;

    // A run in four steps: prepare the record, the list and the output folder; check what
    // would refuse the run; run the titles; report the counts.
    // only: the entries to write ("生成所选"); nothing for the whole list.
    BatchResult start(const std::optional<std::vector<TitleEntry>>& only);
    QString prepare(QString& failure, bool whole_list);
    std::optional<Plan> check(BatchResult& result, const std::optional<std::vector<TitleEntry>>& only);
    void run(const Plan& plan, BatchResult& result);
    // The run's parts: its opening log lines; composing the next titles on the workers while
    // there is room; writing title k's files (false when its clip was stopped); the workers
    // stopped and the progress cleared, however the run ends.
    void log_run_start(const Plan& plan);
    void queue_titles(const Plan& plan, Ahead& ahead);
    bool write_next(const Plan& plan, std::size_t k, Ahead& ahead, int& files_done, BatchResult& result);
    void end_run(Ahead& ahead);
    int write_title(const Plan& plan, const TitleEntry& entry, const EncodedTitle& encoded, BatchResult& result);
    // Returns false when the clip's writing was stopped.
    bool write_clip(const Plan& plan, std::size_t k, const EncodedTitle& encoded, BatchResult& result);
    void report(BatchResult& result);

    BatchResult& refuse(BatchResult& result, const QString& text);
    BatchResult& fail(BatchResult& result, const QString& text);
    void stopped(BatchResult& result, int titles_done, int titles_total);

    AppContext& ctx_;
    TitleListActions& list_;
    FormActions& form_actions_;
    BatchStop own_stop_;
    BatchStop* stop_ = &own_stop_;
    ClipMaker* clip_maker_ = nullptr;
};

}  // namespace lt
