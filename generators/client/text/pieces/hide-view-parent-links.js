/* hides the buttons that open a lookup's parent record where the field's parent link is hidden */
Dravona.hideViewParentLinks = function() {
	$j('label[data-parent_link="view_parent_hidden"]').parents('.form-group').find('.view_parent').hide();
};

