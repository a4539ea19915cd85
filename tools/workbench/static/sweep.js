const NAME = document.body.dataset.name;
const API = "/api/sweeps/" + encodeURIComponent(NAME);
let sweep = null;
const SEASON = [["yield_bales_per_acre", "yield_bales_acre", "Lint yield"],
  ["irrigation_in", "water_in", "Irrigation"], ["evapotranspiration_in", "water_in", "ET"],
  ["season_rain_in", "water_in", "Rain"], ["fertilizer_N_lb_per_acre", "rate_lb_acre", "Fertilizer N"]];
function redraw() {
  if (!sweep || !sweep.results) return;
  const head = document.querySelector("#results thead"); head.innerHTML = "";
  const row = head.insertRow();
  for (const f of ["run"].concat(sweep.factors)) row.appendChild(element("th", {}, f));
  for (const [, q, label] of SEASON) row.appendChild(element("th", {}, label + " (" + UNITS[q][unitSystem()] + ")"));
  row.appendChild(element("th", {}, "error"));
  const body = document.querySelector("#results tbody"); body.innerHTML = "";
  for (const r of sweep.results) {
    const tr = body.insertRow();
    for (const f of ["run"].concat(sweep.factors)) tr.insertCell().textContent = r[f];
    for (const [key, q] of SEASON) {
      const cell = tr.insertCell(); cell.className = "number " + key;
      cell.textContent = shown(inUnits(r[key], q), 4);
    }
    tr.insertCell().textContent = r.error;
  }
}
async function poll() {
  const r = await api("GET", API);
  sweep = r.data;
  document.getElementById("state").textContent = sweep.state + " (" + sweep.runs + " runs)";
  document.getElementById("cancel").disabled = !["waiting", "running"].includes(sweep.state);
  document.getElementById("sweep-error").textContent = sweep.error || sweep.note || "";
  if (["waiting", "running"].includes(sweep.state)) { setTimeout(poll, 500); return; }
  redraw();
  if (sweep.picture) {
    const picture = document.getElementById("sweep-picture");
    picture.src = sweep.picture + "?t=" + Date.now(); picture.hidden = false;
  }
}
document.getElementById("cancel").onclick = () => api("POST", API + "/cancel", {});
unitsReady.then(poll);
