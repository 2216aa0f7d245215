// The 26 treasure-map drawings, from a row of map_table.h to a picture. Start here:
// plan_treasure_maps() gives every row its area, spots and legend, and render_map()
// draws one plan. map_stages.h lists the stages both of them run through.
#include "tools/atlasgen/maps.h"

#include <QImage>

#include <string>
#include <utility>
#include <vector>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

MapPlan plan_one(const World& world, const Row& r, const std::vector<MapPlan>& earlier, RasterCache& cache) {
    MapPlan plan;
    plan.file = file_of(r);
    plan.region = r.region;
    plan.width = r.w;
    plan.height = r.h;
    plan.edge_band = edge_band(r);
    plan.top_band = top_band(r);
    const LegendLayout L = legend_layout(r);
    plan.legend_box = legend_box(r, L);
    if (r.features & kBareFoot) plan.bare = {16, r.h - 8, r.w - 16, 8};

    auto it = cache.find(r.region);
    if (it == cache.end()) it = cache.emplace(r.region, raster_region(world, r.region)).first;
    choose_area(world, r, it->second, earlier, plan);

    const Field f = sample_field(world, plan);
    const Design d = design_map(world, plan, r, f);
    plan.spots = place_spots(plan, r, f, d);
    for (std::size_t i = 0; i < plan.spots.size(); ++i)
        plan.entries.push_back(std::to_string(i + 1) + "  " + format_position(plan.spots[i].wx, plan.spots[i].wy));
    plan.legend_lines = legend_lines(r, L, plan.legend_box);
    return plan;
}

}  // namespace

std::vector<MapPlan> plan_treasure_maps(const World& world) {
    ensure_gui();
    std::vector<MapPlan> plans;
    // Maps that need one particular place choose first; the others then keep clear of them.
    const auto pass_of = [](const Row& r) {
        if (r.features & (kIslandPair | kMountainEnd)) return 0;
        if (r.features & (kTown | kWholeIsland | kTwoGroups)) return 1;
        return 2;
    };
    std::vector<MapPlan> chosen;
    RasterCache cache;
    for (int pass = 0; pass < 3; ++pass)
        for (const Row& r : kMaps)
            if (pass_of(r) == pass) chosen.push_back(plan_one(world, r, chosen, cache));
    for (const Row& r : kMaps)
        for (MapPlan& p : chosen)
            if (p.file == file_of(r)) plans.push_back(std::move(p));
    return plans;
}

codec::Image render_map(const World& world, const MapPlan& plan) {
    ensure_gui();
    const Row& r = row_of(plan);
    const Field f = sample_field(world, plan);
    const Design d = design_map(world, plan, r, f);
    const Simplex2 wobble = map_noise(plan, 0x3bb1);

    QImage img = parchment(plan, r);
    wash_sea(img, plan, f);
    // The ink is drawn twice: once to find where the spot numbers fit, then again
    // leaving out the small glyphs those numbers would cut.
    const std::vector<NumberPlace> numbers = number_places(plan, r, ink_layer(plan, r, f, d, wobble, {}));
    QImage ink = ink_layer(plan, r, f, d, wobble, numbers);
    wipe_ink(ink, plan, r, numbers);
    paint_over(img, ink);
    draw_text(img, plan, r, wobble, numbers);
    return to_codec(img);
}

codec::Image render_parchment(const MapPlan& plan) {
    ensure_gui();
    return to_codec(parchment(plan, row_of(plan)));
}

}  // namespace atlas::maps

namespace atlas {
std::vector<NamedImage> render_treasure_maps(const World& world) {
    std::vector<NamedImage> out;
    for (const maps::MapPlan& plan : maps::plan_treasure_maps(world)) out.push_back({plan.file, maps::render_map(world, plan)});
    return out;
}
}  // namespace atlas
