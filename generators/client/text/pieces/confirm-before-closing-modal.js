/* asks before a modal whose framed form holds unsaved changes closes; answers whether the close goes on */
Dravona.confirmBeforeClosingModal = function(e) {
	var modal = Dravona.getModal();
	if(modal === null || !modal.data('unsaved_changes')) return true;

	// this close stops; a confirmed close below starts a new one
	e.preventDefault();
	if(!confirm(Dravona.Translate._map['you made changes without saving'])) return false;

	modal.data('unsaved_changes', false);
	Dravona.getModal().dravonaModal('hide');
	return true;
};

