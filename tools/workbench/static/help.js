function redraw() {
  for (const row of document.querySelectorAll("tr[data-quantity]")) {
    const q = row.dataset.quantity && UNITS[row.dataset.quantity];
    row.querySelector(".unit").textContent = q ? q[unitSystem()] : row.dataset.unit;
  }
}
unitsReady.then(redraw);
