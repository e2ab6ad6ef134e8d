-- A headless Ardour session with the plug-in on a stereo track fed by the
-- dummy backend's sine: the plug-in loads, shows its parameters, Bass moves
-- the level, and the bypass gives the track's dry level back. Then each kind
-- of track plays alone into the master: the stereo track, a mono track with
-- strict I/O and a mono track without it must carry the processed signal.
-- Run by ardour-session.sh, which scans the bundle into Ardour's cache first.

local failures = 0
local function check (ok, what)
    print ((ok and "ok      " or "FAILED  ") .. what)
    if not ok then failures = failures + 1 end
end

-- The dummy backend's plain "Sine Wave" gives each capture port a sine of a
-- random pitch up to 9.6 kHz, where Bass hardly moves the level; this device
-- gives fixed pitches in a third-octave row: 397 Hz on capture_1 and 500 Hz
-- on capture_2, where full boost and full cut are 4 to 6 dB apart.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Wave 1K, 1/3 Oct")
backend:set_sample_rate (48000)

local session = create_session (os.getenv ("HOME") .. "/session", "k36", 48000)
assert (session, "no session")

-- Tracks are made without input auto-connect: Ardour makes those
-- connections later on a thread of its own, which on a busy machine could
-- add a mono track's own capture port after the one connected here.
local track = session:new_audio_track (2, 2, nil, 1, "Tone", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, false):front ()
track:input ():disconnect_all (nil)
track:input ():audio (0):connect ("system:capture_1")
track:input ():audio (1):connect ("system:capture_2")
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

-- Peak level of a track's first channel over the last stretch. The held
-- maximum is cleared first: a falling level would otherwise be read through
-- the meter's decay, which depends on how busy the machine is.
local function level (of)
    of = of or track
    ARDOUR.LuaAPI.usleep (500000)
    of:peak_meter ():reset_max ()
    ARDOUR.LuaAPI.usleep (1000000)
    return of:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterMaxPeak)
end

local dry = level ()
check (dry > -40, string.format ("the sine reaches the track (%.1f dBFS)", dry))

local plugin = ARDOUR.LuaAPI.new_plugin (session, "K36 Orlecant", ARDOUR.PluginType.VST3, "")
check (not plugin:isnil (), "Ardour finds the VST3 plug-in")
if plugin:isnil () then close_session () os.exit (1) end
check (track:add_processor_by_index (plugin, 0, nil, true) == 0, "inserted on the track")

-- Ardour lists the automatable parameters and the wrapper's bypass; Match,
-- Amp and Channel Mode are not automatable, so it leaves those out.
local expected = { "Bass", "Treble", "Shelf", "Source Ohms", "Input dB", "Output dB", "In/Out", "Load", "Circuit", "Bypass" }
local insert = plugin:to_insert ()
local hosted = insert:plugin (0)
local names = {}
for i = 0, hosted:parameter_count () - 1 do
    local _, descriptor = hosted:get_parameter_descriptor (hosted:nth_parameter (i, true), ARDOUR.ParameterDescriptor ())
    names[#names + 1] = descriptor[2].label
end
check (table.concat (names, ", ") == table.concat (expected, ", "), "parameters: " .. table.concat (names, ", "))

local bass = 0
for i, name in ipairs (names) do if name == "Bass" then bass = i - 1 end end

ARDOUR.LuaAPI.set_processor_param (plugin, bass, 1.0)
local boosted = level ()
ARDOUR.LuaAPI.set_processor_param (plugin, bass, 0.0)
local cut = level ()
check (boosted - cut > 2.0, string.format ("Bass moves the level (%.1f dB at full boost, %.1f dB at full cut)", boosted, cut))

insert:enable (false)
local bypassed = level ()
check (not insert:enabled (), "bypass engaged")
check (math.abs (bypassed - dry) < 0.5, string.format ("bypass gives the dry level back (%.1f dB, dry %.1f dB)", bypassed, dry))

insert:enable (true)

-- Each kind of track alone into the master: Bass must move the level on each
-- side of the master that Ardour feeds from the plug-in.
local master = session:master_out ()
local function sides ()
    ARDOUR.LuaAPI.usleep (500000)
    master:peak_meter ():reset_max ()
    ARDOUR.LuaAPI.usleep (1000000)
    return { master:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterMaxPeak),
             master:peak_meter ():meter_level (1, ARDOUR.MeterType.MeterMaxPeak) }
end

local function monoTrack (name, strict)
    local t = session:new_audio_track (1, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, false):front ()
    t:input ():disconnect_all (nil)
    t:input ():audio (0):connect ("system:capture_1")
    t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
    t:set_strict_io (strict)
    check (t:strict_io () == strict, name .. (strict and ": mono track with strict I/O" or ": mono track without strict I/O"))
    local p = ARDOUR.LuaAPI.new_plugin (session, "K36 Orlecant", ARDOUR.PluginType.VST3, "")
    check (not p:isnil () and t:add_processor_by_index (p, 0, nil, true) == 0, name .. ": inserted")
    return t, p
end

local strictTrack, strictPlugin = monoTrack ("Mono strict", true)
local looseTrack, loosePlugin = monoTrack ("Mono loose", false)

-- Ardour 7.3 asks a mono track's plug-in for mono in and mono out (strict
-- I/O) or stereo out (without), then still sends two channels each way.
local kinds = {
    { name = "stereo track",                  track = track,       plugin = plugin },
    { name = "mono track with strict I/O",    track = strictTrack, plugin = strictPlugin },
    { name = "mono track without strict I/O", track = looseTrack,  plugin = loosePlugin },
}

for _, kind in ipairs (kinds) do
    for _, other in ipairs (kinds) do
        other.track:mute_control ():set_value (other == kind and 0 or 1, PBD.GroupControlDisposition.NoGroup)
    end

    ARDOUR.LuaAPI.set_processor_param (kind.plugin, bass, 1.0)
    local boosted = sides ()
    ARDOUR.LuaAPI.set_processor_param (kind.plugin, bass, 0.0)
    local cut = sides ()

    for side, label in ipairs ({ "left", "right" }) do
        local moved = boosted[side] - cut[side] > 2.0 and cut[side] > -60.0
        local text = string.format ("%s: the %s side of the master is processed (%.1f dB at full boost, %.1f dB at full cut)",
                                    kind.name, label, boosted[side], cut[side])
        check (moved, text)
    end
end

close_session ()
print (failures == 0 and "all checks passed" or (failures .. " checks failed"))
os.exit (failures == 0 and 0 or 1)
