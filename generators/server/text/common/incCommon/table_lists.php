<?php
	function tablesHiddenInNavMenu() {
		return [{{HIDDEN_IN_NAV_MENU}}];
	}

	#########################################################

	function tablesHiddenInHomepage() {
		return [{{HIDDEN_IN_HOMEPAGE}}];
	}

	#########################################################

	function tablesWithAddNewInHomepage() {
		return [{{ADD_NEW_IN_HOMEPAGE}}];
	}

	#########################################################

	function tablesToFilterBeforeTV() {
		return [{{FILTER_BEFORE_TV}}];
	}
