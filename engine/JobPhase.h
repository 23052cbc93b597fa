#pragma once

namespace harvina {

// Where a job is: Idle before it starts and after it ends; Dispatching while
// it starts workers; Draining once the input is used up or a stop was asked
// for, while the last workers finish their pages.
enum class JobPhase { Idle, Dispatching, Draining };

} // namespace harvina
