function cell(row, text) { const td = row.insertCell(); td.textContent = text; return td; }
function fixed(v, n) { return typeof v === "number" ? v.toFixed(n) : (v || ""); }
// The headline figures (stored in the summary's US units) by column: the figure, its quantity
// of the workbench's unit table, and its decimals in US and metric units.
const FIGURES = [["yield_bales_per_acre", "yield_bales_acre", "Yield", 2, 0],
                 ["first_square", null, "First square"], ["first_flower", null, "First flower"],
                 ["irrigation_in", "water_in", "Irrigation", 1, 0],
                 ["nitrogen_lb_per_acre", "rate_lb_acre", "Nitrogen", 0, 0],
                 ["et_in", "water_in", "ET", 1, 0]];
let runs = [], quantities = {};
const system = () => localStorage.getItem("tavo-units") || "us";
function shown(value, quantity, digits) {
  const q = quantities[quantity];
  if (typeof value !== "number" || !q || system() === q.stored) return fixed(value, digits[0]);
  return fixed(value * q.factor + q.offset, digits[1]);
}
function draw() {
  const head = document.querySelector("#runs thead tr");
  FIGURES.forEach(([, quantity, label], i) => {
    const q = quantities[quantity];
    head.cells[i + 2].textContent = label + (q ? " (" + q[system()] + ")" : "");
  });
  const body = document.querySelector("#runs tbody"); body.innerHTML = "";
  for (const run of runs) {
    const row = body.insertRow();
    const a = document.createElement("a");
    a.href = "/runs/" + encodeURIComponent(run.name); a.textContent = run.name;
    a.className = "run-link";
    row.insertCell().appendChild(a);
    cell(row, run.state).className = "state-" + run.state.replace(" ", "-");
    const f = run.figures || {};
    for (const [key, quantity, , us, metric] of FIGURES)
      cell(row, quantity ? shown(f[key], quantity, [us, metric]) : (f[key] || "")).dataset.figure = key;
  }
}
const units = document.getElementById("units");
units.value = system();
units.onchange = () => { localStorage.setItem("tavo-units", units.value); draw(); };
Promise.all([fetch("/api/runs").then(r => r.json()),
             fetch("/api/units").then(r => r.ok ? r.json() : {quantities: {}})])
  .then(([data, table]) => { runs = data.runs; quantities = table.quantities; draw(); });
