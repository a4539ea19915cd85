const RUNS = new URLSearchParams(location.search).get("runs") || "";
const ORDER = ["yield_bales_per_acre", "emergence", "first_square", "first_flower", "harvest",
  "irrigation_in", "nitrogen_lb_per_acre", "rain_in", "transpiration_in", "evaporation_in", "et_in"];
let result = null;
function redraw() {
  if (!result) return;
  const picture = document.getElementById("series-picture");
  picture.src = "/api/compare.png?runs=" + encodeURIComponent(RUNS) + "&units=" + unitSystem();
  picture.hidden = false;
  const head = document.querySelector("#figures thead tr");
  head.innerHTML = "<th>Figure</th>";
  for (const run of result.runs) head.appendChild(element("th", {}, run.name));
  const body = document.querySelector("#figures tbody"); body.innerHTML = "";
  for (const key of ORDER) {
    const row = body.insertRow(); row.dataset.figure = key;
    row.insertCell().appendChild(labelled("figures", key));
    const entry = LABELS.sections.figures[key];
    for (const run of result.runs) {
      const cell = row.insertCell(); cell.className = "number";
      const v = run.figures[key];
      cell.textContent = typeof v === "number" ? shown(inUnits(v, entry.quantity), 4) : (v || "-");
    }
  }
}
unitsReady.then(async () => {
  const r = await api("GET", "/api/compare?runs=" + encodeURIComponent(RUNS));
  if (!r.ok) { document.getElementById("compare-error").textContent = problems(r.data); return; }
  result = r.data; redraw();
});
