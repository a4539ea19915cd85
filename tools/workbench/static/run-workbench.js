const NAME = document.body.dataset.name;
const API = "/api/runs/" + encodeURIComponent(NAME);
let table = [];
function redraw() {
  const body = document.querySelector("#statistics-table tbody"); body.innerHTML = "";
  for (const row of table) {
    const entry = LABELS.sections.observed[row.variable];
    const q = entry && entry.quantity;
    const tr = body.insertRow(); tr.dataset.variable = row.variable;
    tr.insertCell().appendChild(labelled("observed", row.variable));
    tr.insertCell().textContent = row.n;
    for (const key of ["observed_mean", "simulated_mean", "rmse", "mean_bias"]) {
      const cell = tr.insertCell(); cell.className = "number " + key;
      // A bias or an error converts by the factor alone.
      let v = row[key];
      if (typeof v === "number" && q && UNITS[q]) {
        const u = UNITS[q];
        v = key === "observed_mean" || key === "simulated_mean" ? inUnits(v, q)
          : (u.stored === unitSystem() ? v : u.stored === "us" ? v * u.factor : v / u.factor);
      }
      cell.textContent = shown(v);
    }
    const agreement = tr.insertCell(); agreement.className = "number index_of_agreement";
    agreement.textContent = shown(row.index_of_agreement, 2);
  }
}
async function loadStatistics() {
  const r = await api("GET", API + "/statistics");
  const picture = document.getElementById("statistics-picture");
  if (r.ok) {
    table = r.data.variables; redraw();
    document.getElementById("statistics-note").textContent = "";
    picture.src = r.data.picture + "?t=" + Date.now(); picture.hidden = false;
  } else {
    table = []; redraw(); picture.hidden = true;
    document.getElementById("statistics-note").textContent = r.data.error;
  }
}
async function loadObservations() {
  const r = await api("GET", API + "/observations");
  document.getElementById("observations-csv").value = r.data.csv ||
    "date,variable,value\n";
}
document.getElementById("observations-save").onclick = async () => {
  const r = await api("PUT", API + "/observations", {csv: document.getElementById("observations-csv").value});
  document.getElementById("observations-error").textContent = r.ok ? "" : problems(r.data);
  document.getElementById("observations-state").textContent = r.ok ? "saved" : "not saved";
  if (r.ok) loadStatistics();
};
document.getElementById("observations-file").onchange = async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  document.getElementById("observations-csv").value = await file.text();
  document.getElementById("observations-state").textContent = "read from " + file.name +
    ", not saved yet";
};
async function loadHistory() {
  const r = await api("GET", API + "/history");
  const body = document.querySelector("#history-table tbody"); body.innerHTML = "";
  for (const entry of r.data.entries) {
    const row = body.insertRow(); row.dataset.entry = entry.id;
    row.insertCell().textContent = entry.time.replace("T", " ");
    row.insertCell().textContent = entry.files.join(", ");
    const button = element("button", {class: "restore"}, "Restore");
    button.onclick = async () => {
      if (!confirm("Put back " + entry.files.join(", ") + " as they were before the save of " +
                   entry.time.replace("T", " ") + "?")) return;
      const result = await api("POST", API + "/history/" + entry.id + "/restore", {});
      document.getElementById("history-error").textContent = result.ok ? "restored" : problems(result.data);
      loadHistory();
    };
    row.insertCell().appendChild(button);
  }
}
document.getElementById("rename").onclick = async () => {
  const to = prompt("Rename run " + NAME + " to:", NAME + "-2");
  if (!to || !confirm("Rename run " + NAME + " to " + to + "?")) return;
  const r = await api("POST", API + "/rename", {name: to, confirm: NAME});
  if (r.ok) location.href = "/runs/" + encodeURIComponent(to) + "/workbench";
  else document.getElementById("run-error").textContent = problems(r.data);
};
document.getElementById("delete").onclick = async () => {
  if (!confirm("Delete run " + NAME + " with all its inputs and outputs? This cannot be undone.")) return;
  const r = await api("DELETE", API, {confirm: NAME});
  if (r.ok) location.href = "/workbench"; else document.getElementById("run-error").textContent = problems(r.data);
};
unitsReady.then(() => {
  document.getElementById("variable-list").textContent = Object.keys(LABELS.sections.observed).join(", ");
  loadObservations(); loadStatistics(); loadHistory();
});
