// Which change-order letter the change-order form asks for.
//
// Before it calls "MergeEndringsbrev" (by name, through the procedure
// registry) the form leaves the change order in the thread's Endring buffer
// and the letter's kind here: 'H' the letter on the result of the handling
// ("brev om handling"), 'B' the ordering letter ("bestillingsbrev"). The
// letter procedure reads it on the same thread; ' ' when no letter is asked.
#pragma once

namespace tav::changes {

extern thread_local char Thr_Endringsbrev;

}  // namespace tav::changes
