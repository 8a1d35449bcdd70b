#include "platform/raster/JpegDataReach.h"

#include <algorithm>
#include <cstdint>

namespace suite {

namespace {

// Rows of coded blocks after the current one that bytes already taken may
// still fill: the decoder holds at most 64 bits it read ahead; each block of
// a DC or sequential scan takes at least one of them. In a progressive AC
// scan an end-of-band run passes over up to 32767 blocks: the run under way
// and the at most four run symbols (of 15 bits or more) those bits hold.
// Arithmetic coding can code a block in less than a bit: every row may.
JDIMENSION RowsAfterLastByte(j_decompress_ptr cinfo) {
    if (cinfo->arith_code) return cinfo->total_iMCU_rows;
    std::uint64_t fewest = UINT32_MAX;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info* c = cinfo->cur_comp_info[i];
        fewest = std::min<std::uint64_t>(fewest, std::max<std::uint64_t>(1, std::uint64_t{c->width_in_blocks} * c->v_samp_factor));
    }
    const std::uint64_t blocks = cinfo->progressive_mode && cinfo->Ss > 0 ? 5 * 32767 : 64;
    return static_cast<JDIMENSION>(std::min<std::uint64_t>(blocks / fewest + 2, cinfo->total_iMCU_rows));
}

}  // namespace

void NoteJpegDataReach(j_decompress_ptr cinfo, JDIMENSION* reach) {
    const std::uint64_t rows = std::uint64_t{cinfo->input_iMCU_row} + RowsAfterLastByte(cinfo);
    *reach = std::max(*reach, static_cast<JDIMENSION>(std::min<std::uint64_t>(rows, cinfo->total_iMCU_rows)));
}

bool JpegScanDataEnded(j_decompress_ptr cinfo) {
    // Codes below SOF0 are no markers: the decoder searches on past them.
    const int marker = cinfo->unread_marker;
    return marker >= 0xC0 && !(marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace suite
