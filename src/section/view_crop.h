// A section cut to what one view of it needs: each trace only as far as the view's reduced
// times reach, with a margin either side. Drawing from it filters and gains a fraction of
// long traces (a 16 s view of 120 s traces): the viewer's quick first look, and every view it
// draws from the samples (zoomed in to wiggles), where the whole picture processes every
// sample once and keeps the result (trace_envelopes.h).
#pragma once

#include "section/prepared_section.h"

namespace obscut {

// How far beyond the view a trace is kept, so that the filter's and the gain's start at the
// cut ends stays out of view: four periods of the band's low corner, an AGC window, and at
// least half a second.
double CropMarginSeconds(const PreparedSection& view);

// `view` with every trace cut to the samples within `view.t` widened by `marginSeconds`
// (the same number of samples for all, so each trace gets its own first sample). Each trace
// is still read whole and its whole mean taken off, so the values differ from the whole
// trace's only within the margins, where the band-pass starts and ends. Only a band-passed
// section is cut (without a filter there is little to save); `view` itself when cutting
// would save little or it has envelopes.
PreparedSection CropToView(const PreparedSection& view, double marginSeconds);

}  // namespace obscut
