function cell(row, text) { const td = row.insertCell(); td.textContent = text; return td; }
function fixed(v, n) { return typeof v === "number" ? v.toFixed(n) : (v || ""); }
fetch("/api/runs").then(r => r.json()).then(data => {
  const body = document.querySelector("#runs tbody");
  for (const run of data.runs) {
    const row = body.insertRow();
    const a = document.createElement("a");
    a.href = "/runs/" + encodeURIComponent(run.name); a.textContent = run.name;
    a.className = "run-link";
    row.insertCell().appendChild(a);
    cell(row, run.state).className = "state-" + run.state.replace(" ", "-");
    const f = run.figures || {};
    cell(row, fixed(f.yield_bales_per_acre, 2)); cell(row, f.first_square || "");
    cell(row, f.first_flower || ""); cell(row, fixed(f.irrigation_in, 1));
    cell(row, fixed(f.nitrogen_lb_per_acre, 0)); cell(row, fixed(f.et_in, 1));
  }
});
