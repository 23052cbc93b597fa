#pragma once

#include "engine/JobPhase.h"
#include "engine/JobReport.h"
#include "engine/PageResult.h"
#include "engine/StatusUpdate.h"

namespace harvina {

// What an extraction job needs from the program that runs it (the window, the
// command line, a test): the options it reads at the moment of use, and the
// values it reports as it goes. The host words the values in its own texts.
//
// Every member is called from the job's own threads (its dispatcher and its
// workers), never from the host's UI thread while it waits: a host answers
// from mirrored values and forwards the reports to its own thread (queued
// calls), and must not block in them.
class ExtractionHost {
public:
    virtual ~ExtractionHost() = default;

    // Workers allowed at once, as the thread list's index (0 to 19; index + 1
    // workers). Read afresh before every worker start.
    [[nodiscard]] virtual int ThreadIndex() = 0;

    // The four check boxes, read at the moment of use by the workers.
    [[nodiscard]] virtual bool ExtractTextChecked() = 0;    // "提取文本网址"
    [[nodiscard]] virtual bool ExtractLinksChecked() = 0;   // "提取超链接网址"
    [[nodiscard]] virtual bool ImagesOnlyChecked() = 0;     // "仅限提取带图片域名"
    [[nodiscard]] virtual bool RestrictSuffixChecked() = 0; // "限定后缀"

    // The job entered `phase`; Idle comes right before JobFinished.
    virtual void PhaseChanged(JobPhase /*phase*/) {}
    // A status value changed. Workers report in parallel; updates of the
    // domain count and the title come one page at a time, in order.
    virtual void StatusChanged(const StatusUpdate& /*update*/) {}
    // A page is done: fetched and parsed, or failed. From the worker's thread,
    // as its page ends (in parallel with other workers).
    virtual void PageFinished(const PageResult& /*page*/) {}
    // The job has ended: the last thing it reports.
    virtual void JobFinished(const JobReport& /*report*/) {}
};

} // namespace harvina
